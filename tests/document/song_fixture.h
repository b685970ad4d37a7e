#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "document/document_settings.h"
#include "document/song_state.h"
#include "support/kas_bytes.h"
#include "support/temp_folder.h"

namespace cantrel::testing {

// A folder to put songs in, and the settings of a windows-1252 system.
class SongTest : public ::testing::Test {
  protected:
    SongTest() {
        codec_ = OpenCodePage("windows-1252").Take();
        settings_ = std::make_unique<DocumentSettings>(DocumentSettings{*codec_, "."});
    }

    // Writes NAME.KAS and, when given, NAME.txt; returns the KAS path.
    std::string WriteSong(const std::string& name, const std::vector<TestRecord>& records,
                          const std::optional<std::string>& lyrics) {
        if (lyrics) {
            folder_.Write(name + ".txt", *lyrics);
        }
        return folder_.Write(name + ".KAS", KasBytes(records));
    }

    const DocumentSettings& Settings() const { return *settings_; }

    TempFolder folder_;
    std::unique_ptr<TextCodec> codec_;
    std::unique_ptr<DocumentSettings> settings_;
};

}  // namespace cantrel::testing
