#include "name_text/style_words.hpp"

#include "ascii.hpp"
#include "name_text/vocabulary.hpp"

#include <string>
#include <vector>

namespace quelldex::name_text {

namespace {

// The words of a style text: split at spaces, punctuation and a capital
// after a small letter ("SemiBoldItalic"), in small letters, with the
// prefixes extra, ultra, semi and demi joined to the word after them where
// the two make a named constant ("Semi Bold"); elsewhere ("Demi Oblique")
// each stays a word of its own.
std::vector<std::string> styleWords(std::string_view style) {
    std::vector<std::string> words;
    std::string word;
    auto finish = [&] {
        if (!word.empty()) words.push_back(std::move(word));
        word.clear();
    };
    for (std::size_t i = 0; i < style.size(); ++i) {
        const char c = style[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9')) {
            finish();
            continue;
        }
        if (c >= 'A' && c <= 'Z' && i > 0 && style[i - 1] >= 'a' && style[i - 1] <= 'z') finish();
        word += lowerAscii(c);
    }
    finish();
    std::vector<std::string> joinedWords;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        const bool prefix = w == "extra" || w == "ultra" || w == "semi" || w == "demi";
        if (prefix && i + 1 < words.size() && findConstant(w + words[i + 1], "")) {
            joinedWords.push_back(w + words[i + 1]);
            ++i;
        } else {
            joinedWords.push_back(w);
        }
    }
    return joinedWords;
}

}  // namespace

StyleReading readStyle(std::string_view style) {
    StyleReading reading;
    for (const std::string& word : styleWords(style)) {
        if (const NamedConstant* weight = findConstant(word, "weight"); weight && !reading.weight)
            reading.weight = weight->value;
        // Type 1 founders name their demibold faces "Demi" alone (URW
        // Gothic Demi, Bookman Demi); the text form has no such constant.
        if (word == "demi" && !reading.weight) reading.weight = findConstant("demibold", "weight")->value;
        if (const NamedConstant* slant = findConstant(word, "slant"); slant && !reading.slant)
            reading.slant = slant->value;
        // "normal" names the regular weight; the normal width is the default.
        if (const NamedConstant* width = findConstant(word, "width"); width && !reading.width && word != "normal")
            reading.width = width->value;
    }
    return reading;
}

}  // namespace quelldex::name_text
