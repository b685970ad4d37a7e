#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace cantrel {

// Writes one JSON object a piece at a time, byte for byte as nlohmann's dump
// of the whole object would write it (with the same indent, or -1 for none),
// so that a text of megabytes or a list of millions of items never becomes a
// tree, nor a single string. The caller gives the members in the order the
// dump would: keys sorted. Strings are escaped by nlohmann itself, invalid
// UTF-8 replaced as the dump replaces it.
//
// What is written goes to `sink` in pieces of some tens of kilobytes.
class JsonObjectWriter {
  public:
    using Sink = std::function<bool(std::string_view)>;

    JsonObjectWriter(Sink sink, int indent);

    // A member whose value is a number, a string, a boolean or null.
    void Member(std::string_view key, const nlohmann::json& value);
    // A member whose value is a UTF-16 text, converted and escaped a piece at
    // a time.
    void TextMember(std::string_view key, std::u16string_view text);
    // A member whose value is an array of strings: BeginArray, then each
    // item, then EndArray.
    void BeginArray(std::string_view key);
    void ArrayString(std::string_view utf8);
    // An item given as UTF-16, converted as ToUtf8 converts it.
    void ArrayText(std::u16string_view text);
    // An item that is an object (or any value), written as the dump would
    // write it at that depth.
    void ArrayValue(const nlohmann::json& value);
    void EndArray();

    // Closes the object and hands the rest to the sink; false when the sink
    // refused any piece.
    bool Finish();

  private:
    void BeginMember(std::string_view key);
    void BeginItem();
    void Indent(int levels);
    void AppendEscaped(std::string_view utf8);
    void FlushIfFull();

    Sink sink_;
    int indent_;
    std::string buffer_;
    bool firstMember_ = true;
    bool firstItem_ = true;
    bool sinkFailed_ = false;
};

}  // namespace cantrel
