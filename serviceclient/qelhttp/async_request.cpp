/*
 * Links one WinHTTP request handle to its status callback, so that a worker can start an
 * asynchronous call and wait for its completion no longer than it chooses. Attach stores a
 * heap-held shared pointer to the link as the handle's context. OnStatus reads that pointer back
 * and turns each reported status into a Completion. Complete records the Completion under the
 * exchange stop's lock and wakes the waiter blocked in Await. Begin must run before each call to
 * clear the last result. The heap reference is deleted only at HANDLE_CLOSING, so the link and its
 * buffers outlive any call WinHTTP still runs.
 */
#include "qelhttp/async_request.h"

#include <cstring>
#include <new>

namespace qelhttp {

namespace {

// The link's own reference, held by WinHTTP as the handle's context until the handle closes.
using Holder = std::shared_ptr<AsyncRequest>;

} // namespace

std::shared_ptr<AsyncRequest> AsyncRequest::Attach(HINTERNET request,
                                                   std::shared_ptr<ExchangeStop> stop) {
    std::shared_ptr<AsyncRequest> link;
    Holder* holder = nullptr;
    try {
        link = std::make_shared<AsyncRequest>();
        // This second reference keeps the link alive after the caller drops its pointer; only the
        // HANDLE_CLOSING callback frees it.
        holder = new Holder(link);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    link->stop_ = std::move(stop);
    link->context_ = reinterpret_cast<DWORD_PTR>(holder);
    DWORD_PTR context = link->context_;
    // The HANDLES flag is what delivers HANDLE_CLOSING, the only place the holder is deleted once
    // the callback is set.
    const DWORD flags = WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES |
                        WINHTTP_CALLBACK_FLAG_RECEIVE_RESPONSE;
    if (!::WinHttpSetOption(request, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof(context)) ||
        ::WinHttpSetStatusCallback(request, &AsyncRequest::OnStatus, flags, 0) ==
            WINHTTP_INVALID_STATUS_CALLBACK) {
        // No callback will ever report the handle closed: the reference is ours to drop.
        delete holder;
        return nullptr;
    }
    return link;
}

bool AsyncRequest::Begin() {
    {
        ExchangeStop::Lock lock = stop_->Hold();
        // Cleared under the lock before the call starts, so a completion left from the previous
        // call cannot end this wait.
        done_ = false;
        completion_ = {};
    }
    return !stop_->Requested();
}

AsyncRequest::Completion AsyncRequest::Await(std::chrono::steady_clock::duration left) {
    ExchangeStop::Lock lock = stop_->Hold();
    // A true result from WaitFor is reported as a cancel before done_ is looked at; after a false
    // one, a done_ still unset means the time ran out.
    if (stop_->WaitFor(lock, left, [this] { return done_; })) {
        return Completion{false, ERROR_WINHTTP_OPERATION_CANCELLED, 0};
    }
    if (!done_) {
        return Completion{false, ERROR_WINHTTP_TIMEOUT, 0};
    }
    return completion_;
}

const void* AsyncRequest::KeepBody(const void* data, DWORD length) {
    // The copy stays in body_ until the next KeepBody or the link's end; a zero length leaves an
    // empty buffer.
    body_.assign(static_cast<const char*>(data), length);
    return body_.data();
}

void AsyncRequest::Complete(const Completion& completion) {
    {
        ExchangeStop::Lock lock = stop_->Hold();
        done_ = true;
        completion_ = completion;
    }
    // Woken after the lock is released, so the waiter can take the lock at once.
    stop_->Wake();
}

void CALLBACK AsyncRequest::OnStatus(HINTERNET, DWORD_PTR context, DWORD status, void* info,
                                     DWORD length) {
    auto* holder = reinterpret_cast<Holder*>(context);
    if (holder == nullptr) {
        return;
    }
    try {
        AsyncRequest& link = **holder;
        switch (status) {
        case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
        case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
            link.Complete(Completion{true, 0, 0});
            break;
        case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE: {
            DWORD available = 0;
            if (info != nullptr) {
                // The count is copied out rather than read through a cast; with no info the
                // completion reports zero bytes, as at the end of a body.
                std::memcpy(&available, info, sizeof(available));
            }
            link.Complete(Completion{true, 0, available});
            break;
        }
        case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
            link.Complete(Completion{true, 0, length});
            break;
        case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR: {
            DWORD error = ERROR_WINHTTP_INTERNAL_ERROR;
            if (info != nullptr) {
                error = static_cast<const WINHTTP_ASYNC_RESULT*>(info)->dwError;
            }
            link.Complete(Completion{false, error, 0});
            break;
        }
        case WINHTTP_CALLBACK_STATUS_RESPONSE_RECEIVED:
            // A zero count here is recorded as a server close, which ReadBody takes through
            // TakeServerClosed.
            if (info != nullptr && length >= sizeof(DWORD) &&
                *static_cast<const DWORD*>(info) == 0) {
                link.serverClosed_.store(true);
            }
            break;
        case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
            delete holder; // the last callback of the handle
            break;
        default:
            break;
        }
    } catch (...) {
        // A waiter that cannot be told runs into its deadline; nothing may leave the callback.
    }
}

} // namespace qelhttp
