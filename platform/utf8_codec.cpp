/*
 * Wraps the shared UTF-8 conversions as a codec: decoding replaces malformed bytes, while encoding
 * refuses an unpaired surrogate and reports where it stands.
 */
#include "platform/utf8_codec.h"

#include "platform/unicode_text.h"

namespace cantrel {

namespace {

class Utf8Text final : public TextCodec {
  public:
    const std::string& Name() const override { return name_; }
    std::u16string Decode(std::string_view bytes) const override { return FromUtf8(bytes); }
    bool Encode(std::u16string_view text, std::string& out,
                UnencodableCharacter& problem) const override {
        // Only an unpaired surrogate has no UTF-8 form.
        for (std::size_t k = 0; k < text.size(); ++k) {
            const char16_t unit = text[k];
            if ((unit & 0xFC00) == 0xD800 && k + 1 < text.size() &&
                (text[k + 1] & 0xFC00) == 0xDC00) {
                ++k;
            } else if ((unit & 0xF800) == 0xD800) {
                problem = {k, unit};
                return false;
            }
        }
        out += ToUtf8(text);
        return true;
    }

  private:
    std::string name_ = "UTF-8";
};

}  // namespace

std::unique_ptr<TextCodec> MakeUtf8Codec() {
    return std::make_unique<Utf8Text>();
}

const TextCodec& Utf8Codec() {
    // Built on the first call and shared from then on; the reference stays good until static
    // objects are destroyed at exit.
    static const std::unique_ptr<TextCodec> codec = MakeUtf8Codec();
    return *codec;
}

}  // namespace cantrel
