#pragma once
// Texts between the page's JavaScript and C++: UTF-16 both sides, handed over whole (a block of
// the length as a 32-bit number and then the UTF-16 units, allocated with malloc by the side that
// makes it and freed by the side that takes it), so no unit is changed on the way, lone surrogates
// included.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Text.h"

namespace talvo::web {

// Takes a block the page made (or nothing for null) and frees it.
inline form::Text takeText(void* block) {
    if (!block) return {};
    std::int32_t length = 0;
    std::memcpy(&length, block, sizeof length);
    form::Text text(static_cast<std::size_t>(length), u'\0');
    std::memcpy(text.data(), static_cast<char*>(block) + sizeof length, text.size() * sizeof(char16_t));
    std::free(block);
    return text;
}

// A block of `text` for the page to take (and free).
inline void* makeText(form::TextView text) {
    const std::int32_t length = static_cast<std::int32_t>(text.size());
    auto* block = static_cast<char*>(std::malloc(sizeof length + text.size() * sizeof(char16_t)));
    std::memcpy(block, &length, sizeof length);
    std::memcpy(block + sizeof length, text.data(), text.size() * sizeof(char16_t));
    return block;
}

}  // namespace talvo::web
