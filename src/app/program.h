#pragma once

#include <memory>

class LabelPrinter;
class TFormAset;
class TFormCetBar;
class TFormMain;
class TdmAset;

// The program's long-lived objects, built once at start-up and kept until it
// ends; nothing else builds or wires them (main(), the tests and the
// benchmarks each make a Program). They are built in this order: the main
// window FormMain, first, so it is the application's main window, and its
// creation does not touch the data module; the data module dmAset; the label
// printer choice; the entry dialog FormAset and the label dialog FormCetBar,
// children of the main window, hidden between uses. Then the main window is
// handed what its commands work on. Nothing is opened or shown here.
class Program
{
public:
    Program();
    // The main window first, its dialogs with it, then the rest.
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    TFormMain &FormMain() const { return *m_formMain; }
    TdmAset &dmAset() const { return *m_dmAset; }
    TFormAset &FormAset() const { return *m_formAset; }
    TFormCetBar &FormCetBar() const { return *m_formCetBar; }
    LabelPrinter &labelPrinter() const { return *m_labelPrinter; }

private:
    std::unique_ptr<TFormMain> m_formMain;
    std::unique_ptr<TdmAset> m_dmAset;
    std::unique_ptr<LabelPrinter> m_labelPrinter;
    TFormAset *m_formAset = nullptr;     // owned by the main window
    TFormCetBar *m_formCetBar = nullptr; // owned by the main window
};
