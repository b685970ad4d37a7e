#include "cli/json_writer.h"

#include <algorithm>

#include "platform/unicode_text.h"

namespace cantrel {

namespace {

constexpr std::size_t kPiece = 1 << 16;
constexpr auto kReplace = nlohmann::json::error_handler_t::replace;

// Printable ASCII other than the quote and the backslash stands for itself in
// UTF-8 and in JSON. Most strings here are nothing else (every unmatched
// timing, as a rule), and there may be millions of them: those skip the
// conversion and the escaping. (tag --json on bench/run's hopeless song, 14
// million items: 1.7 s instead of 3.7 s.)
template <typename Text>
bool IsPlainAscii(const Text& text) {
    return std::all_of(text.begin(), text.end(),
                       [](auto c) { return c >= 0x20 && c <= 0x7E && c != '"' && c != '\\'; });
}

}  // namespace

JsonObjectWriter::JsonObjectWriter(Sink sink, int indent)
    : sink_(std::move(sink)), indent_(indent) {
    buffer_.reserve(2 * kPiece);
    buffer_ += '{';
}

void JsonObjectWriter::Indent(int levels) {
    if (indent_ >= 0) {
        buffer_.append(static_cast<std::size_t>(indent_ * levels), ' ');
    }
}

void JsonObjectWriter::BeginMember(std::string_view key) {
    if (!firstMember_) {
        buffer_ += ',';
    }
    if (indent_ >= 0) {
        buffer_ += '\n';
    }
    firstMember_ = false;
    Indent(1);
    buffer_ += nlohmann::json(key).dump(-1, ' ', false, kReplace);
    buffer_ += indent_ >= 0 ? ": " : ":";
}

// A string's escaped form, without its quotes. Escapes are made character by
// character, so pieces that end on a whole character escape to the pieces of
// the whole.
void JsonObjectWriter::AppendEscaped(std::string_view utf8) {
    if (IsPlainAscii(utf8)) {
        buffer_ += utf8;
        return;
    }
    const std::string quoted = nlohmann::json(utf8).dump(-1, ' ', false, kReplace);
    buffer_.append(quoted, 1, quoted.size() - 2);
}

void JsonObjectWriter::FlushIfFull() {
    if (buffer_.size() >= kPiece) {
        sinkFailed_ = sinkFailed_ || !sink_(buffer_);
        buffer_.clear();
    }
}

void JsonObjectWriter::Member(std::string_view key, const nlohmann::json& value) {
    BeginMember(key);
    buffer_ += value.dump(indent_, ' ', false, kReplace);
    FlushIfFull();
}

void JsonObjectWriter::TextMember(std::string_view key, std::u16string_view text) {
    BeginMember(key);
    buffer_ += '"';
    ToUtf8Pieces(text, [this](std::string_view piece) {
        AppendEscaped(piece);
        FlushIfFull();
    });
    buffer_ += '"';
}

void JsonObjectWriter::BeginArray(std::string_view key) {
    BeginMember(key);
    buffer_ += '[';
    firstItem_ = true;
}

void JsonObjectWriter::BeginItem() {
    if (!firstItem_) {
        buffer_ += ',';
    }
    if (indent_ >= 0) {
        buffer_ += '\n';
    }
    firstItem_ = false;
    Indent(2);
}

void JsonObjectWriter::ArrayString(std::string_view utf8) {
    BeginItem();
    buffer_ += '"';
    AppendEscaped(utf8);
    buffer_ += '"';
    FlushIfFull();
}

void JsonObjectWriter::ArrayText(std::u16string_view text) {
    BeginItem();
    buffer_ += '"';
    if (IsPlainAscii(text)) {
        buffer_.append(text.begin(), text.end());
    } else {
        AppendEscaped(ToUtf8(text));
    }
    buffer_ += '"';
    FlushIfFull();
}

void JsonObjectWriter::ArrayValue(const nlohmann::json& value) {
    BeginItem();
    const std::string dumped = value.dump(indent_, ' ', false, kReplace);
    for (char c : dumped) {
        buffer_ += c;
        if (c == '\n') {
            Indent(2);
        }
    }
    FlushIfFull();
}

void JsonObjectWriter::EndArray() {
    if (!firstItem_ && indent_ >= 0) {
        buffer_ += '\n';
        Indent(1);
    }
    buffer_ += ']';
}

bool JsonObjectWriter::Finish() {
    if (!firstMember_ && indent_ >= 0) {
        buffer_ += '\n';
    }
    buffer_ += '}';
    sinkFailed_ = sinkFailed_ || !sink_(buffer_);
    buffer_.clear();
    return !sinkFailed_;
}

}  // namespace cantrel
