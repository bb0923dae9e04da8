#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QStatusBar;

// Work that takes long on a large photograph (opening it, a picture
// operation, saving) runs on a thread of its own while the window keeps
// answering. One piece at a time: the work computes on data of its own, and
// its result is taken up on the window's thread in one step, so nothing
// half-done is ever shown. Work that lasts more than a quarter of a second
// says so in the status bar.
class TBackgroundWork : public QObject {
    Q_OBJECT
public:
    explicit TBackgroundWork(QStatusBar* bar);
    // Waits for work under way; its result is dropped.
    ~TBackgroundWork() override;

    // Runs work on the worker thread, then finish on this object's thread
    // with what it returned. An exception from work is raised there instead
    // of finish, to the one error display (or to Finish's caller). `what`
    // is the status bar's word: "正在锐化".
    template <typename Result>
    void Start(const QString& what, std::function<Result()> work, std::function<void(Result&)> finish) {
        auto result = std::make_shared<std::optional<Result>>();
        StartWork(
            what, {}, [result, work = std::move(work)] { result->emplace(work()); },
            [result, finish = std::move(finish)] { finish(**result); }, {});
    }
    void Start(const QString& what, std::function<void()> work, std::function<void()> finish) {
        StartWork(what, {}, std::move(work), std::move(finish), {});
    }
    // The same beside a part that must run on this thread: work starts at
    // once while step runs here until it answers false, with a turn of the
    // event loop between calls; finish follows when both are through. When
    // the step fails, or this object goes before the step is through, stop
    // is called so that the work ends soon, and nothing of the work is taken
    // up; the step's exception is raised as the work's would be.
    void Start(const QString& what, std::function<bool()> step, std::function<void()> work,
               std::function<void()> finish, std::function<void()> stop) {
        StartWork(what, std::move(step), std::move(work), std::move(finish), std::move(stop));
    }

    bool Busy() const { return pending_; }
    // For a command that would change the document: while work runs, says
    // in the status bar that it must wait, and answers true (refused).
    bool Refuse();
    // Waits here for the work under way, and for any it starts when taken
    // up, and takes up its result at once; its error is raised to the
    // caller. Nothing happens when idle.
    void Finish();

signals:
    // After the work's result was taken up (succeeded) or its error raised.
    void Done(bool succeeded);

private:
    void StartWork(const QString& what, std::function<bool()> step, std::function<void()> work,
                   std::function<void()> finish, std::function<void()> stop);
    // One call of the step; the result is taken up once the step and the
    // worker are through.
    void Advance();
    void ScheduleStep();
    void Launch();
    // On this thread, once the worker of that work is through.
    void WorkerDone(quint64 generation);
    // Ends work that failed before its worker finished: the worker is
    // stopped and waited for, and nothing is taken up.
    void Abandon();
    // Idle again, holding nothing of the work.
    void Clear();
    void TakeUp(quint64 generation);
    void ShowState(const QString& text);

    QLabel* label_;
    QProgressBar* bar_;
    QTimer showTimer_;
    QString what_;
    bool pending_ = false;
    // Counts the work started, so that a late call of finished work is known.
    quint64 generation_ = 0;
    std::function<bool()> step_;
    std::function<void()> work_;
    std::function<void()> finish_;
    std::function<void()> stop_;
    // The worker of the current work is through, its result not yet taken up.
    bool workerDone_ = false;
    std::exception_ptr error_;
    std::future<void> worker_;
};
