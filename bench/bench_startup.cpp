// Start-up until the main window has painted its grid with the list loaded,
// on a generated register, run by hand:
//   QT_QPA_PLATFORM=offscreen LANG=id_ID.UTF-8 bench_startup [rows] [runs]
// The program is built as main() builds it. The first run
// pays for fonts and styles as a real start does; the best of the others
// shows the program's own share.
#include "app/formmain.h"
#include "app/program.h"
#include "benchregister.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Notes when the grid's viewport paints with rows in it.
class PaintWatch : public QObject
{
public:
    PaintWatch(QTableView *grid) : m_grid(grid) { grid->viewport()->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_grid->model()->rowCount() > 0)
            painted = true;
        return false;
    }

private:
    QTableView *m_grid;
};

// Milliseconds from making the windows until the loaded grid has painted.
double startOnce()
{
    QElapsedTimer t;
    t.start();
    auto program = std::make_unique<Program>();
    TFormMain &FormMain = program->FormMain();
    auto *grid = FormMain.findChild<QTableView *>(QStringLiteral("sgridData"));
    PaintWatch watch(grid);
    FormMain.show();
    while (!watch.painted)
        QApplication::processEvents(QEventLoop::AllEvents);
    const double ms = t.nsecsElapsed() / 1e6;
    if (FormMain.RowCount() <= 1)
        std::fprintf(stderr, "the list did not load\n");
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int runs = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;
    writeRegister(rows);

    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(startOnce());
    std::printf("%8s %14s %14s\n", "rows", "first run ms", "best other ms");
    const double rest =
        times.size() > 1 ? *std::min_element(times.begin() + 1, times.end()) : times[0];
    std::printf("%8d %14.1f %14.1f\n", rows, times[0], rest);
    return 0;
}
