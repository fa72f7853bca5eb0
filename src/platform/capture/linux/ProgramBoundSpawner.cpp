#include "platform/capture/linux/ProgramBoundSpawner.h"

#include <QStandardPaths>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <future>
#include <mutex>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Above every descriptor a child is given, so that moving one into place never overwrites another still to move.
constexpr int kFirstMovedDescriptor = 64;
constexpr int kExecFailedCode = 127;
constexpr size_t kMaxDescriptors = 8;

// The one thread every child is started from. Never ended nor destroyed: a child's death signal must wait for the
// program's own end.
class SpawnThread
{
public:
    static SpawnThread* instance()
    {
        static SpawnThread* thread = new SpawnThread;
        return thread;
    }

    void run(std::function<void()> job)
    {
        std::packaged_task<void()> task(std::move(job));
        std::future<void> done = task.get_future();
        {
            std::lock_guard<std::mutex> guard(lock_);
            jobs_.push_back(std::move(task));
        }
        wake_.notify_one();
        done.wait();
    }

private:
    SpawnThread()
    {
        // No signal of the program's is handled here; each child clears the mask again.
        sigset_t all;
        sigfillset(&all);
        sigset_t before;
        pthread_sigmask(SIG_SETMASK, &all, &before);
        std::thread([this] { serve(); }).detach();
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }

    void serve()
    {
        for (;;) {
            std::unique_lock<std::mutex> guard(lock_);
            wake_.wait(guard, [this] { return !jobs_.empty(); });
            std::packaged_task<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            guard.unlock();
            job();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<void()>> jobs_;
};

// In the child, between fork and exec: only calls that are safe there. A failure is reported through `report`.
[[noreturn]] void becomeChild(const char* path, char* const* argv, const std::vector<std::pair<int, int>>& descriptors,
    int nullDescriptor, int report, pid_t parent)
{
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // A parent that ended before the request took effect sent no signal: the child goes at once.
    if (::prctl(PR_SET_PDEATHSIG, ProgramBoundSpawner::kDeathSignal) != 0 || ::getppid() != parent) {
        ::_exit(kExecFailedCode);
    }
    // Everything still needed moves above the numbers the child is given first, so no move overwrites another.
    report = ::fcntl(report, F_DUPFD_CLOEXEC, kFirstMovedDescriptor);
    int moved[kMaxDescriptors];
    bool ready = report >= 0;
    for (size_t i = 0; ready && i < descriptors.size(); ++i) {
        moved[i] = ::fcntl(descriptors[i].first, F_DUPFD_CLOEXEC, kFirstMovedDescriptor);
        ready = moved[i] >= 0;
    }
    ready = ready && ::dup2(nullDescriptor, STDOUT_FILENO) >= 0 && ::dup2(nullDescriptor, STDERR_FILENO) >= 0;
    for (size_t i = 0; ready && i < descriptors.size(); ++i) {
        ready = ::dup2(moved[i], descriptors[i].second) >= 0;
    }
    if (ready) {
        ::execv(path, argv);
    }
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(report, &error, sizeof error);
    ::_exit(kExecFailedCode);
}

pid_t spawnHere(const ProgramBoundSpawner::Child& child, int* error)
{
    if (child.descriptors.size() > kMaxDescriptors) {
        *error = EINVAL;
        return -1;
    }
    const QString found = QStandardPaths::findExecutable(QString::fromStdString(child.program));
    if (found.isEmpty()) {
        *error = ENOENT;
        return -1;
    }
    // Everything the child needs is made before the fork: the child may not allocate.
    const std::string path = found.toStdString();
    std::vector<std::string> arguments = child.arguments;
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const int nullDescriptor = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    int report[2] = { -1, -1 };
    if (nullDescriptor < 0 || ::pipe2(report, O_CLOEXEC) != 0) {
        *error = errno;
        if (nullDescriptor >= 0) {
            ::close(nullDescriptor);
        }
        return -1;
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        becomeChild(path.c_str(), argv.data(), child.descriptors, nullDescriptor, report[1], parent);
    }
    *error = pid < 0 ? errno : 0;
    ::close(nullDescriptor);
    ::close(report[1]);
    // The report pipe closes unread at a successful exec.
    int childError = 0;
    ssize_t got = 0;
    do {
        got = pid > 0 ? ::read(report[0], &childError, sizeof childError) : 0;
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got == sizeof childError) {
        ::waitpid(pid, nullptr, 0);
        *error = childError;
        return -1;
    }
    return pid;
}

} // namespace

pid_t ProgramBoundSpawner::spawn(const Child& child, int* error)
{
    pid_t pid = -1;
    int reason = 0;
    SpawnThread::instance()->run([&] { pid = spawnHere(child, &reason); });
    if (error) {
        *error = reason;
    }
    return pid;
}
