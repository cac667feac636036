#pragma once
// The one exception root of the system and the errors the base library raises.

#include <exception>
#include <string>

namespace vqx {

class EVqxError : public std::exception {
public:
  explicit EVqxError(std::string message) : FMessage(std::move(message)) {}
  const char* what() const noexcept override { return FMessage.c_str(); }
  const std::string& Message() const noexcept { return FMessage; }

private:
  std::string FMessage;
};

// A text or value that cannot be converted to the requested kind.
class EConvertError : public EVqxError {
public:
  using EVqxError::EVqxError;
};

// A stream or file that ends early, holds bad data or cannot be opened.
class EStreamError : public EVqxError {
public:
  using EVqxError::EVqxError;
};

}  // namespace vqx
