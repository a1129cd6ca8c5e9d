/*
 * Exposes the device library's entry points. Each public slot runs its Do method through Guarded,
 * which turns anything thrown into that slot's failure code. Initialize loads the two helper
 * libraries and the port library from the library folder. Terminate forgets any open job before it
 * unloads them, and the caller runs it after every Initialize, whatever Initialize returned.
 */
#include "vtesdev_lib.h"

#include "guard.h"
#include "vtmpu2_ctrl.h"

namespace vtqeldevc {

// The helpers and the port control are built from the member platform_, not from the parameter,
// which std::move has already emptied.
VTESDevLib::VTESDevLib(HMODULE library_module, Platform platform)
    : library_module_(library_module), platform_(std::move(platform)), wnsch_(platform_),
      uns_(platform_), wus_(platform_), port_(std::make_unique<CVTMPU2Ctrl>(platform_)) {}

VTESDevLib::~VTESDevLib() = default;

int VTESDevLib::DoInitialize() {
    // The order is fixed: a missing device library stops before the wrapper is tried.
    const std::wstring folder = LibraryFolder();
    // The helper libraries report success as kLibraryLoaded, but the port library reports it as 0.
    // Because || short-circuits, a failed load leaves every later library unloaded.
    if (uns_.Load(folder.c_str()) != kLibraryLoaded ||
        wus_.Load(folder.c_str()) != kLibraryLoaded || port_->LoadPortLib(folder.c_str()) != 0) {
        // What was loaded stays for Terminate, which the caller runs after every Initialize.
        return VTESDEV_FAILED;
    }
    return VTESDEV_OK;
}

// This never fails. Everything it touches is meant to be safe to release even when DoInitialize
// stopped partway.
int VTESDevLib::DoTerminate() noexcept {
    // A job left open dies with its port library; its crypto context goes with it.
    job_.Forget();
    port_->UnloadPortLib();
    uns_.Release();
    wus_.Release();
    return VTESDEV_OK;
}

// Each slot: its work behind the guard, which answers the slot's failure code for anything
// thrown.
int VTESDevLib::Initialize() noexcept {
    // Initialize answers VTESDEV_FAILED when anything is thrown.
    return Guarded(VTESDEV_FAILED, [&] { return DoInitialize(); });
}
int VTESDevLib::Terminate() noexcept {
    // Terminate answers VTESDEV_OK even when something is thrown, so a caller never sees teardown
    // fail.
    return Guarded(VTESDEV_OK, [&] { return DoTerminate(); });
}
int VTESDevLib::GetDeviceInfo(const wchar_t* address, int portType, tagDeviceInfo* out) noexcept {
    return Guarded(VTESDEV_FAILED, [&] { return DoGetDeviceInfo(address, portType, out); });
}
int VTESDevLib::SelectDevice(const wchar_t* address, int portType) noexcept {
    return Guarded(VTESDEV_FAILED, [&] { return DoSelectDevice(address, portType); });
}
int VTESDevLib::GetRegisteredId(wchar_t* out, int outChars) noexcept {
    return Guarded(VTESDEV_FAILED, [&] { return DoGetRegisteredId(out, outChars); });
}
int VTESDevLib::CreateId(const CreateIdRequest* request, wchar_t* out, int outChars) noexcept {
    return Guarded(VTESDEV_FAILED, [&] { return DoCreateId(request, out, outChars); });
}
int VTESDevLib::EndSession() noexcept {
    return Guarded(VTESDEV_FAILED, [&] { return DoEndSession(); });
}
int VTESDevLib::SetDeviceAgreement(const wchar_t* address, int portType, int) noexcept {
    return Guarded(VTESDEV_FAILED, [&] { return DoSetDeviceAgreement(address, portType); });
}
int VTESDevLib::GetConnectivityTestResult(const wchar_t* address, int portType,
                                          unsigned char* out) noexcept {
    return Guarded(VTESDEV_FAILED,
                   [&] { return DoGetConnectivityTestResult(address, portType, out); });
}
int VTESDevLib::SearchDevices(int* count, int usbOnly) noexcept {
    return Guarded(VTESDEV_FAILED, [&] { return DoSearchDevices(count, usbOnly); });
}
int VTESDevLib::CancelSearch() noexcept {
    // Like Terminate, cancelling a search reports success even if the work throws.
    return Guarded(VTESDEV_OK, [&] { return DoCancelSearch(); });
}
int VTESDevLib::GetDeviceList(tagDeviceInfo* out, int count) noexcept {
    return Guarded(VTESDEV_FAILED, [&] { return DoGetDeviceList(out, count); });
}
int VTESDevLib::SearchAccessPoints(const DeviceConnection* connection, wchar_t* ssidOut,
                                   int ssidChars, wchar_t* keyOut, int keyChars) noexcept {
    // Only this slot reports a thrown error with its own code, VTESDEV_AP_SEARCH_FAILED, rather
    // than VTESDEV_FAILED.
    return Guarded(VTESDEV_AP_SEARCH_FAILED, [&] {
        return DoSearchAccessPoints(connection, ssidOut, ssidChars, keyOut, keyChars);
    });
}
int VTESDevLib::ApplyAccessPoint(const DeviceConnection* connection, const wchar_t* ssid,
                                 const wchar_t* key) noexcept {
    return Guarded(VTESDEV_FAILED, [&] { return DoApplyAccessPoint(connection, ssid, key); });
}
int VTESDevLib::GetAccessPointList(AccessPointEntry* out, int* count) noexcept {
    return Guarded(VTESDEV_FAILED, [&] { return DoGetAccessPointList(out, count); });
}

} // namespace vtqeldevc
