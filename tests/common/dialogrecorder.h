#pragma once

// The seams of the windows for a test: records every message box instead of
// showing it, answers the calendar, cancels the print dialog and keeps the
// reports that would have been previewed. Raw print jobs are not its
// business: a test sends them elsewhere with captureRawJobs()
// (capturebackend.h).

#include "report/preparedreport.h"
#include "report/preview/previewseam.h"
#include "ui/seam.h"

#include <QDate>
#include <QPair>
#include <QStringList>

#include <functional>
#include <vector>

// Installed while it lives. Questions are answered with `yes`, input boxes
// with `inputText` (or cancelled when `yes` is false), unless `reply` is set.
class DialogRecorder : public Dialogs::Seam, public Preview::Seam
{
public:
    explicit DialogRecorder(bool answer = true) : yes(answer)
    {
        Dialogs::setSeam(this);
        Preview::setSeam(this);
    }
    ~DialogRecorder() override
    {
        Preview::setSeam(nullptr);
        Dialogs::setSeam(nullptr);
    }
    DialogRecorder(const DialogRecorder &) = delete;
    DialogRecorder &operator=(const DialogRecorder &) = delete;

    Dialogs::Reply message(const Dialogs::Request &r) override
    {
        if (r.kind == Dialogs::Kind::OpenFile || r.kind == Dialogs::Kind::SaveFile) {
            files.push_back(r);
            Dialogs::Reply answer;
            answer.yes = !fileAnswers.isEmpty();
            answer.text = answer.yes ? fileAnswers.takeFirst() : QString();
            return answer;
        }
        requests.push_back(r);
        if (reply)
            return reply(r);
        Dialogs::Reply answer;
        answer.yes = yes;
        answer.text = inputText;
        return answer;
    }
    bool chooseDate(QDate *date) override { return calendar ? calendar(date) : false; }
    void notice(const QString &text, const QString &file) override
    {
        notices.push_back({text, file});
    }
    void showReport(const QString &source, const PreparedReport &prepared) override
    {
        shown.push_back(prepared);
        if (onShow)
            onShow(source, prepared);
    }

    QString lastText() const { return requests.empty() ? QString() : requests.back().text; }
    QStringList texts() const
    {
        QStringList all;
        for (const auto &r : requests)
            all << r.text;
        return all;
    }

    std::vector<Dialogs::Request> requests;
    // Confirmations of what a command did (Dialogs::Selesai): text and file.
    std::vector<QPair<QString, QString>> notices;
    // File boxes are kept apart and answered from fileAnswers in turn;
    // cancelled once it runs out.
    std::vector<Dialogs::Request> files;
    QStringList fileAnswers;
    bool yes;
    QString inputText;
    std::function<Dialogs::Reply(const Dialogs::Request &)> reply;
    std::function<bool(QDate *)> calendar; // unset: the calendar is cancelled
    std::vector<PreparedReport> shown;
    std::function<void(const QString &source, const PreparedReport &)> onShow;
};
