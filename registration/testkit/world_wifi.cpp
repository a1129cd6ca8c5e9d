/*
 * Finds, for tests, the Wi-Fi network and key to answer a printer's screens with, by loading the
 * world file into a qelworld::Client made from this module's folder and walking its printers and
 * their "ap" lines. Wide and Narrow convert between the ANSI code page of the world's texts and
 * the wide strings of the interface. WorldFile picks the file from the argument, then
 * QEL_WORLD_FILE, then the default beside this module. WorldStartupFailure instead asks a fresh
 * client for the "startup" report of the world it read by itself.
 */
#include "testkit/world_wifi.h"

#include <windows.h>

#include <cstdlib>
#include <vector>

#include "qelworld/qelworld_client.h"
#include "text_values.h"
#include "win/module_path.h"

namespace qeltest {

namespace {

// The world's texts are in the ANSI code page, as the printers' are.
std::wstring Wide(const std::string& text) {
    // The first call only measures; a failed conversion returns 0, which gives an empty string
    // rather than a negative size.
    const int size =
        ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

// A model name is narrowed so that it compares directly with the world's model strings.
std::string Narrow(const std::wstring& text) {
    const int size = ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                          size, nullptr, nullptr);
    return narrow;
}

std::wstring WorldFile(const std::wstring& worldFile) {
    if (!worldFile.empty()) {
        return worldFile;
    }
    // An empty QEL_WORLD_FILE counts as unset and falls through to the default file.
    if (const wchar_t* named = _wgetenv(L"QEL_WORLD_FILE"); named != nullptr && *named != L'\0') {
        return named;
    }
    return qelwin::JoinPath(qelwin::ThisModuleFolder(), L"qelworld.world");
}

} // namespace

std::optional<WorldWifi> WifiOfWorld(const std::wstring& worldFile, const std::wstring& model,
                                     std::wstring* why) {
    // Stores the reason only when the caller asked for one, and always yields no result.
    const auto fail = [why](std::wstring text) -> std::optional<WorldWifi> {
        if (why != nullptr) {
            *why = std::move(text);
        }
        return std::nullopt;
    };
    const qelworld::Client world(qelwin::ThisModuleFolder());
    if (!world.Loaded()) {
        return fail(L"the simulated world's library (qelworld.dll) is not beside the driver");
    }
    const std::wstring file = WorldFile(worldFile);
    if (const std::string error = world.LoadFile(file); !error.empty()) {
        return fail(L"the world file cannot be read: " + Wide(error));
    }
    const std::string wanted = Narrow(model);
    // With a model, the first printer of that model decides the outcome, returning its network or
    // failing. Without a model, a printer that sees no network is passed over for the next one.
    for (const std::string& printer : world.Lines("", "printers")) {
        if (!wanted.empty() && world.Get(printer, "model") != wanted) {
            continue;
        }
        std::optional<WorldWifi> first;
        for (const std::string& line : world.Lines(printer, "ap")) {
            // The world reads its access points back in its own grammar of words.
            std::string error;
            // A line the grammar rejects yields no words and is skipped, as is an empty one.
            const std::vector<std::string> words =
                qelworld::text::Words(line, error).value_or(std::vector<std::string>{});
            if (words.empty()) {
                continue;
            }
            std::string key;
            // After the network name, words come as name and value pairs, and the last "key" pair
            // wins. For "home key abc", i is 1, words[1] is "key", so key is "abc". For "home
            // key", 2 < 2 fails, so key stays empty.
            for (std::size_t i = 1; i + 1 < words.size(); i += 2) {
                if (words[i] == "key") {
                    key = words[i + 1];
                }
            }
            WorldWifi wifi{Wide(printer), Wide(words.front()), Wide(key)};
            // The first network with a key is returned at once; a keyless one is kept only when it
            // comes first, as the fallback.
            if (!key.empty()) {
                return wifi;
            }
            if (!first) {
                first = std::move(wifi);
            }
        }
        if (first) {
            return first;
        }
        if (!wanted.empty()) {
            return fail(L"the world's printer \"" + Wide(printer) + L"\" sees no network to join");
        }
    }
    // Reached when no printer had the model, or, without a model, when no printer saw a network.
    return fail(wanted.empty() ? L"no printer of the world sees a network to join"
                               : L"the world has no printer of model \"" + model + L"\"");
}

std::wstring WorldStartupFailure() {
    const qelworld::Client world(qelwin::ThisModuleFolder());
    if (!world.Loaded()) {
        return L"the simulated world's library (qelworld.dll) is not beside the driver";
    }
    // The world reads its file on first use, as in the program, and keeps what came of it.
    const std::string report = world.Get("", "startup");
    // An empty report or one starting with "loaded " means the world loaded, giving an empty
    // string; any other report is the failure message.
    return report.empty() || report.rfind("loaded ", 0) == 0 ? std::wstring() : Wide(report);
}

} // namespace qeltest
