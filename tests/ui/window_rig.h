#pragma once

#include <functional>
#include <memory>
#include <string>

#include "document/document_settings.h"
#include "platform/code_page.h"
#include "ui/frm_main.h"
#include "ui_fakes.h"

namespace cantrel::testing {

// A main window on a windows-1252 system whose message boxes and file dialogs
// are the recording fakes, so a test drives it without ever blocking.
struct WindowRig {
    explicit WindowRig(std::function<std::string()> playerLyricsFolder = {})
        : codec(OpenWindows1252()),
          settings{*codec, "."},
          window(FrmMainServices{messages, dialogs, settings, std::move(playerLyricsFolder)}) {}

    static std::unique_ptr<TextCodec> OpenWindows1252() {
        return OpenCodePage("windows-1252").Take();
    }

    std::unique_ptr<TextCodec> codec;
    DocumentSettings settings;
    RecordingMessageBoxes messages;
    ScriptedFileDialogs dialogs;
    FrmMain window;  // last: it goes before what it uses
};

}  // namespace cantrel::testing
