/*
 * Draws and copies the invitation screen's GDI bitmaps and loads its PNG pictures. DrawTransparent
 * and GrownCopy both size a bitmap with ScaleToDensity, so a copy grown ahead of time matches what
 * DrawTransparent draws. GrownCopy and LengthenedCopy both go through DrawnCopy, which makes a
 * 32-bit top-down DIB section, selects it and the source into two memory DCs and lets a callback
 * fill it. Every function reports failure by returning nothing or null rather than throwing, and
 * every copy returned belongs to the caller.
 */
#include "invitation/image_item.h"

#include <objidl.h> // before GDI+, which needs it
#include <gdiplus.h>

#include <memory>
#include <type_traits>

#include "ui/dialog_layout.h"
#include "win/module_path.h"

namespace qelinvitation {

namespace {

// Deleter for DrawnCopy's memory DCs, so both are deleted on every return, the early null return
// included.
struct DeleteDc {
    void operator()(HDC dc) const noexcept { ::DeleteDC(dc); }
};
using unique_memory_dc = std::unique_ptr<std::remove_pointer_t<HDC>, DeleteDc>;

} // namespace

void DrawTransparent(HDC dc, int x, int y, HBITMAP bitmap, COLORREF key,
                     int pixelsPerInch) noexcept {
    const SIZE size = BitmapSize(bitmap);
    if (size.cx <= 0 || size.cy <= 0) {
        return;
    }
    // This memory DC is deleted by hand; the bitmap must be selected into it for TransparentBlt to
    // read from it.
    HDC memory = ::CreateCompatibleDC(dc);
    if (memory == nullptr) {
        return;
    }
    // The previous object goes back into the DC before it is deleted. COLORONCOLOR stretches by
    // dropping or repeating whole pixels, so a key-coloured pixel stays exactly the key at any
    // density.
    HGDIOBJ previous = ::SelectObject(memory, bitmap);
    ::SetStretchBltMode(dc, COLORONCOLOR);
    ::TransparentBlt(dc, x, y, qelui::ScaleToDensity(size.cx, pixelsPerInch),
                     qelui::ScaleToDensity(size.cy, pixelsPerInch), memory, 0, 0, size.cx, size.cy,
                     key);
    ::SelectObject(memory, previous);
    ::DeleteDC(memory);
}

SIZE BitmapSize(HBITMAP bitmap) noexcept {
    BITMAP info{};
    // GetObjectW returns the bytes it wrote; anything short of a full BITMAP (a bad handle, or an
    // object that is no bitmap) counts as no bitmap.
    if (bitmap == nullptr || ::GetObjectW(bitmap, sizeof(info), &info) != sizeof(info)) {
        return {0, 0};
    }
    return {info.bmWidth, info.bmHeight};
}

namespace {

// A 32-bit bitmap of that size, with the source selected into one memory DC and the copy into
// another; draw(target, source) fills it. Null when any of them cannot be made.
template <typename Draw>
HBITMAP DrawnCopy(HBITMAP bitmap, LONG width, LONG height, Draw draw) noexcept {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 is the top row, as in the coordinates the
    // callbacks draw with.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    qelwin::unique_hgdiobj copy(
        ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const unique_memory_dc target(::CreateCompatibleDC(nullptr));
    const unique_memory_dc source(::CreateCompatibleDC(nullptr));
    // If any one of the three was not made, the result is null; the guards free whichever ones
    // were made.
    if (!copy || !target || !source) {
        return nullptr;
    }
    HGDIOBJ previousTarget = ::SelectObject(target.get(), copy.get());
    HGDIOBJ previousSource = ::SelectObject(source.get(), bitmap);
    ::SetStretchBltMode(target.get(), COLORONCOLOR);
    draw(target.get(), source.get());
    ::SelectObject(source.get(), previousSource);
    ::SelectObject(target.get(), previousTarget);
    // Both bitmaps were deselected first; release hands the DIB to the caller while the two memory
    // DCs go with their guards.
    return static_cast<HBITMAP>(copy.release());
}

} // namespace

HBITMAP GrownCopy(HBITMAP bitmap, int pixelsPerInch) noexcept {
    const SIZE size = BitmapSize(bitmap);
    if (size.cx <= 0 || size.cy <= 0) {
        return nullptr;
    }
    const int width = qelui::ScaleToDensity(size.cx, pixelsPerInch);
    const int height = qelui::ScaleToDensity(size.cy, pixelsPerInch);
    return DrawnCopy(bitmap, width, height, [&](HDC target, HDC source) {
        ::StretchBlt(target, 0, 0, width, height, source, 0, 0, size.cx, size.cy, SRCCOPY);
    });
}

HBITMAP LengthenedCopy(HBITMAP bitmap, int extraRows) noexcept {
    const SIZE size = BitmapSize(bitmap);
    if (size.cx <= 0 || size.cy <= 0 || extraRows < 0) {
        return nullptr;
    }
    // Rows above middle are copied unchanged, row middle is stretched over extraRows + 1 rows, and
    // the rows from middle down follow, shifted by extraRows. Example: height 9 and extraRows 4
    // give middle 4; rows 0-3 are copied, row 4 fills rows 4-8, and rows 4-8 land at 8-12, so the
    // 13-row copy shows row 4 five times. With extraRows 0 the copy equals the source.
    const int middle = size.cy / 2;
    return DrawnCopy(bitmap, size.cx, size.cy + extraRows, [&](HDC target, HDC source) {
        ::BitBlt(target, 0, 0, size.cx, middle, source, 0, 0, SRCCOPY);
        ::StretchBlt(target, 0, middle, size.cx, extraRows + 1, source, 0, middle, size.cx, 1,
                     SRCCOPY);
        ::BitBlt(target, 0, middle + extraRows, size.cx, size.cy - middle, source, 0, middle,
                 SRCCOPY);
    });
}

HBITMAP LoadPngAsHBitmap(const std::wstring& fileName, COLORREF background) noexcept {
    namespace gdip = Gdiplus::DllExports;
    // The path building can throw, and the function is noexcept, so any exception becomes a null
    // result.
    try {
        const std::wstring path = qelwin::JoinPath(qelwin::ThisModuleFolder(), fileName);
        Gdiplus::GpBitmap* picture = nullptr;
        if (gdip::GdipCreateBitmapFromFile(path.c_str(), &picture) != Gdiplus::Ok ||
            picture == nullptr) {
            return nullptr;
        }
        // GDI+ wants the background as opaque ARGB, while COLORREF keeps red in its low byte, so
        // the channels are repacked with red in bits 16-23.
        const Gdiplus::ARGB argb = 0xFF000000u | (GetRValue(background) << 16) |
                                   (GetGValue(background) << 8) | GetBValue(background);
        HBITMAP bitmap = nullptr;
        // A failed conversion never returns a partial handle; the GDI+ bitmap is disposed either
        // way.
        if (gdip::GdipCreateHBITMAPFromBitmap(picture, &bitmap, argb) != Gdiplus::Ok) {
            bitmap = nullptr;
        }
        gdip::GdipDisposeImage(picture);
        return bitmap;
    } catch (...) {
        return nullptr;
    }
}

} // namespace qelinvitation
