// Opens an encrypted session on a worker whose thread is still ending when
// the program exits, as a thread pool's worker can be: the sanitizer build
// finds anything that was left behind.
//   tls_late_worker CONNECTION_STRING
#include "ado/Ado.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

namespace {

std::thread worker;

struct EndsLate {
    ~EndsLate() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    // Registered before the session opens, so it runs after the clean-up
    // of anything the open registered: the worker ends in between.
    std::atexit([] { worker.join(); });
    std::promise<bool> opened;
    std::future<bool> result = opened.get_future();
    worker = std::thread([&opened, text = QString::fromLocal8Bit(argv[1])] {
        thread_local EndsLate endsLate;
        (void)&endsLate;
        try {
            ado::Connection cn;
            cn.open(text);
            cn.execute(QStringLiteral("select 1"));
            cn.close();
            opened.set_value(true);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            opened.set_value(false);
        }
    });
    return result.get() ? 0 : 1;
}
