#include "Text.h"

namespace talvo::form {

Text decimal(long long value) {
    const std::string digits = std::to_string(value);
    return Text(digits.begin(), digits.end());
}

}  // namespace talvo::form
