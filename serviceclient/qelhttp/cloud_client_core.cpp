/*
 * Runs a client's exchanges one at a time and turns a cancel into a thrown qel_operation_canceled
 * at fixed checkpoints. An atomic state moves between idle, busy and cancel-requested. MarkBusy
 * makes a fresh ExchangeStop for each exchange under stopLock_, so RequestCancel can stop a
 * running send. Exchange runs MarkBusy, Open, Send, Wait, a cancel check and then CheckHttpResult,
 * in that order. The engine is made lazily by EnsureRequestObject through the factory.
 */
#include "qelhttp/cloud_client_core.h"

#include "qelcmn/exceptions.h"
#include "qelhttp/http_request_impl.h"
#include "qelhttp/http_result.h"

namespace qelhttp {

std::unique_ptr<IHttpRequest> MakeDefaultHttpEngine() {
    return HttpRequestImpl::Create();
}

CloudClientCore::CloudClientCore(HttpEngineFactory factory, std::wstring cancelMessage)
    : factory_(factory ? std::move(factory) : HttpEngineFactory(MakeDefaultHttpEngine)),
      cancelMessage_(std::move(cancelMessage)) {}

int CloudClientCore::CheckCancel(int newState) {
    int current = state_.load();
    // compare_exchange_weak reloads current when it fails, including spurious failures, so the
    // loop retries until the swap or the throw succeeds; the previous state is returned.
    for (;;) {
        if (current == kClientCancelRequested) {
            if (state_.compare_exchange_weak(current, kClientIdle)) {
                throw qel_operation_canceled(cancelMessage_);
            }
        } else if (state_.compare_exchange_weak(current, newState)) {
            return current;
        }
    }
}

int CloudClientCore::SetState(int newState) {
    return state_.exchange(newState);
}

void CloudClientCore::RequestCancel() {
    // A busy client has an exchange, sent or about to be: its stop holds whenever the send
    // comes. Any other state is the next check's to throw.
    std::lock_guard<std::mutex> lock(stopLock_);
    // The state becomes cancel-requested in every case; only a busy client with a stop has a send
    // to interrupt.
    if (state_.exchange(kClientCancelRequested) == kClientBusy && stop_) {
        stop_->Request();
    }
}

std::shared_ptr<ExchangeStop> CloudClientCore::MarkBusy() {
    auto stop = std::make_shared<ExchangeStop>();
    std::lock_guard<std::mutex> lock(stopLock_);
    // Done under stopLock_ so that RequestCancel never sees the busy state without this exchange's
    // stop beside it.
    CheckCancel(kClientBusy);
    stop_ = stop;
    return stop;
}

void CloudClientCore::EnsureRequestObject() {
    if (request_) {
        return;
    }
    try {
        request_ = factory_();
    } catch (...) {
        // A factory that throws counts as one that returned null.
        request_.reset();
    }
    if (!request_) {
        throw http_exception(kCodeSessionFailed, L"Http : Session memory allocation failed.");
    }
    if (request_->Open() == 1) {
        throw http_exception(kCodeSessionFailed, L"Http : Session Initialize failed.");
    }
    CheckCancel(kClientIdle);
}

void CloudClientCore::Exchange(IHttpRequestParam& param, IHttpRequestResponse& sink,
                               const int& status) {
    std::shared_ptr<ExchangeStop> stop = MarkBusy();
    int result = request_->Open();
    if (result == 0) {
        result = request_->Send(&param, &sink, std::move(stop));
    }
    // The worker is joined even when Open or Send failed. A cancel found afterwards throws before
    // the HTTP result is checked.
    request_->Wait();
    CheckCancel(kClientIdle);
    CheckHttpResult(result, status);
}

} // namespace qelhttp
