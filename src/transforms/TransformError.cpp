#include "transforms/Transforms.h"

namespace ft {

namespace {

// The texts the error report shows for the two failures.
const char* describe(TransformError::Kind kind)
{
    switch (kind) {
    case TransformError::Kind::InvalidArgument:
        return "Invalid procedure call or argument";
    case TransformError::Kind::Overflow:
        return "Overflow";
    }
    return "Overflow";
}

} // namespace

TransformError::TransformError(Kind kind)
    : std::runtime_error(describe(kind))
    , kind_(kind)
{
}

} // namespace ft
