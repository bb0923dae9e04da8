#include "ui/BackgroundWork.h"

#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>

namespace {

// Shorter work passes without a flash in the status bar.
constexpr int kQuietMilliseconds = 250;

} // namespace

TBackgroundWork::TBackgroundWork(QStatusBar* bar) : label_(new QLabel(bar)), bar_(new QProgressBar(bar)) {
    label_->setObjectName(QStringLiteral("StatusWork"));
    bar_->setObjectName(QStringLiteral("StatusWorkBar"));
    // None of the work can tell how far it is: the bar only moves.
    bar_->setRange(0, 0);
    bar_->setMaximumWidth(120);
    bar_->setTextVisible(false);
    bar->addPermanentWidget(label_);
    bar->addPermanentWidget(bar_);
    label_->hide();
    bar_->hide();
    showTimer_.setSingleShot(true);
    showTimer_.setInterval(kQuietMilliseconds);
    connect(&showTimer_, &QTimer::timeout, this, [this] { ShowState(what_ + QStringLiteral("…")); });
}

TBackgroundWork::~TBackgroundWork() {
    // A worker beside an unfinished step would wait for it for ever.
    if (stop_)
        stop_();
    if (worker_.valid())
        worker_.wait();
}

void TBackgroundWork::StartWork(const QString& what, std::function<bool()> step, std::function<void()> work,
                                std::function<void()> finish, std::function<void()> stop) {
    what_ = what;
    step_ = std::move(step);
    work_ = std::move(work);
    finish_ = std::move(finish);
    stop_ = std::move(stop);
    error_ = nullptr;
    workerDone_ = false;
    ++generation_;
    pending_ = true;
    showTimer_.start();
    try {
        Launch();
    } catch (...) {
        Abandon();
        throw;
    }
    if (step_)
        ScheduleStep();
}

void TBackgroundWork::ScheduleStep() {
    QTimer::singleShot(0, this, [this, generation = generation_] {
        if (pending_ && generation == generation_ && step_)
            Advance();
    });
}

void TBackgroundWork::Advance() {
    try {
        if (step_()) {
            ScheduleStep();
            return;
        }
    } catch (...) {
        Abandon();
        throw;
    }
    step_ = nullptr;
    stop_ = nullptr;
    if (workerDone_)
        TakeUp(generation_);
}

void TBackgroundWork::Launch() {
    // When the system has no thread to give, the error goes up from here.
    worker_ = std::async(std::launch::async, [this, generation = generation_, work = std::move(work_)] {
        try {
            work();
        } catch (...) {
            error_ = std::current_exception();
        }
        // Dropped unread when this object is gone first.
        QMetaObject::invokeMethod(this, [this, generation] { WorkerDone(generation); }, Qt::QueuedConnection);
    });
    work_ = nullptr;
}

void TBackgroundWork::WorkerDone(quint64 generation) {
    if (!pending_ || generation != generation_)
        return;
    workerDone_ = true;
    if (!step_)
        TakeUp(generation);
}

void TBackgroundWork::Abandon() {
    if (stop_)
        stop_();
    Clear();
    // Told to stop, the worker ends soon; its error must not reach later work.
    if (worker_.valid())
        worker_.wait();
    worker_ = {};
    error_ = nullptr;
    emit Done(false);
}

void TBackgroundWork::Clear() {
    pending_ = false;
    step_ = nullptr;
    work_ = nullptr;
    finish_ = nullptr;
    stop_ = nullptr;
    showTimer_.stop();
    label_->hide();
    bar_->hide();
}

bool TBackgroundWork::Refuse() {
    if (!pending_)
        return false;
    ShowState(QStringLiteral("%1，请稍候").arg(what_));
    return true;
}

void TBackgroundWork::Finish() {
    // A finish may start the work's next part: that is waited for too.
    while (pending_) {
        while (pending_ && step_)
            Advance();
        if (!pending_)
            return;
        worker_.wait();
        TakeUp(generation_);
    }
}

void TBackgroundWork::TakeUp(quint64 generation) {
    // Finish may have taken the work up before the worker's call arrived,
    // and other work may have started since.
    if (!pending_ || generation != generation_ || !worker_.valid())
        return;
    worker_.get();
    // Let go of the work's data before anything else can start.
    const std::function<void()> finish = std::move(finish_);
    const std::exception_ptr error = error_;
    error_ = nullptr;
    Clear();
    try {
        if (error)
            std::rethrow_exception(error);
        finish();
    } catch (...) {
        emit Done(false);
        throw;
    }
    emit Done(true);
}

void TBackgroundWork::ShowState(const QString& text) {
    label_->setText(text);
    label_->show();
    bar_->show();
}
