// A Windows console program that prints one raw job through WinSpoolJob:
//
//   winspool_print <printer> <title> <file>...
//
// An empty printer name means the default printer. Each file goes out as
// one write, in the order given. A refusal is written to stderr as UTF-8 and
// ends the program with exit code 1.

#include "winspooljob.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {
int fail(const std::wstring &text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string utf8(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), &utf8[0], size, nullptr,
                        nullptr);
    std::fprintf(stderr, "%s\n", utf8.c_str());
    return 1;
}
} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 3)
        return fail(L"usage: winspool_print <printer> <title> <file>...");

    WinSpoolJob job;
    std::wstring error = job.start(argv[1], argv[2]);
    if (!error.empty())
        return fail(error);
    for (int i = 3; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in)
            return fail(std::wstring(L"cannot read ") + argv[i]);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        error = job.write(bytes.data(), bytes.size());
        if (!error.empty())
            return fail(error);
    }
    error = job.finish();
    return error.empty() ? 0 : fail(error);
}
