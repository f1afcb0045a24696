#include "ErrorGuard.h"

#include "AppError.h"
#include "MessageBox.h"

#include <exception>
#include <new>

namespace platform {

namespace {

void report(const AppError& error)
{
    // A failure inside the report itself must not escape either.
    try {
        messageBox(error.reportText(), Buttons::Ok, Icon::Exclamation);
    } catch (...) {
    }
}

// Runs the handler and hands any error, as the program's error value, to
// the sink.
bool runCatching(const std::function<void()>& handler, void (*sink)(const AppError&))
{
    try {
        handler();
        return true;
    } catch (const AppError& error) {
        sink(error);
    } catch (const std::bad_alloc&) {
        sink(AppError(ErrorCode::OutOfMemory, {}));
    } catch (const std::exception& e) {
        sink(AppError(ErrorCode::InternalError, QString::fromLocal8Bit(e.what())));
    } catch (...) {
        sink(AppError(ErrorCode::InternalError, {}));
    }
    return false;
}

} // namespace

bool runGuarded(const std::function<void()>& handler) { return runCatching(handler, report); }

bool runTrapped(const std::function<void()>& handler)
{
    return runCatching(handler, [](const AppError&) {});
}

} // namespace platform
