#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <functional>

// Acts on the modal window of type T that the code under test opens next,
// once it shows, as a user would: call this, then the command that opens the
// window. act runs inside the window's own event loop and must close it.
// It keeps looking until such a window is the active modal one, so a window
// that opens only after other work (a progress display, a box) is found too;
// after timeoutMs without one the test fails.
template <typename T = QDialog> void whenModal(std::function<void(T *)> act, int timeoutMs = 5000)
{
    auto *timer = new QTimer(qApp);
    QElapsedTimer since;
    since.start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, since, timeoutMs] {
        if (auto *window = qobject_cast<T *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(window);
        } else if (since.hasExpired(timeoutMs)) {
            timer->stop();
            timer->deleteLater();
            QTest::qFail("no modal window of the expected type opened", __FILE__, __LINE__);
        } else {
            timer->setInterval(10);
        }
    });
    timer->start(0);
}
