#pragma once

#include <stdexcept>

namespace eng {

/// A fault in a skeleton file or a request for a skeleton there is no file for; the message reads
/// "<file>: <entry path>: <fault>".
class SkeletonError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace eng
