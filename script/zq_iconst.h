#pragma once
// Message texts of the script engine and its exception class. The script library knows
// nothing of the report's string table, so its texts live here.

#include <string>
#include <string_view>

#include "base/vqxError.h"

namespace vqx {

// Raised for a broken grammar, an unknown language or malformed XML; syntax errors in script
// text are returned, never raised.
class EzqError : public EVqxError {
public:
  using EVqxError::EVqxError;
};

inline constexpr std::string_view SInvalidLanguage = "Invalid language definition";
inline constexpr std::string_view SLangNotFound = "Language '%s' not found";
inline constexpr std::string_view SInvalidFileFormat = "Invalid file format";

inline constexpr std::string_view SIdRedeclared = "Identifier redeclared: ";
inline constexpr std::string_view SUnknownType = "Unknown type: ";
inline constexpr std::string_view SIncompatibleTypes = "Incompatible types";
inline constexpr std::string_view SIdUndeclared = "Undeclared identifier: ";
inline constexpr std::string_view SClassRequired = "Class type required";
inline constexpr std::string_view SIndexRequired = "Index required";
inline constexpr std::string_view SStringError = "Strings doesn't have properties or methods";
inline constexpr std::string_view SClassError = "Class %s does not have a default property";
inline constexpr std::string_view SArrayRequired = "Array type required";
inline constexpr std::string_view SVarRequired = "Variable required";
inline constexpr std::string_view SNotEnoughParams = "Not enough actual parameters";
inline constexpr std::string_view STooManyParams = "Too many actual parameters";
inline constexpr std::string_view SLeftCantAssigned = "Left side cannot be assigned to";
inline constexpr std::string_view SForError = "For loop variable must be numeric variable";
inline constexpr std::string_view SEventError = "Event handler must be a procedure";

// Text left over where no statement can be read, in every language.
inline constexpr std::string_view SStatementExpected = "Statement expected";
// Nesting deeper than the parser follows (untrusted text must not exhaust the stack).
inline constexpr std::string_view SNestingTooDeep = "Nesting too deep";
// Text on which the parser would spend far more work than text of its size needs.
inline constexpr std::string_view SParseTooComplex = "Script too complex to parse";
// An included unit that is not a readable file where units may be (zq_iincludes.h); the same
// text whatever the reason.
inline constexpr std::string_view SCannotOpenFile = "Cannot open file";

// A fault while a script runs: a failed operation, a stale object reference, calls nested too
// deeply. ClassName is what a script's except handler reads as ExceptionClassName; the position
// is that of the statement that was running, filled in as the error leaves the script.
class EzqRuntimeError : public EzqError {
public:
  EzqRuntimeError(std::string message, std::string_view className)
      : EzqError(std::move(message)), FClassName(className) {}
  const std::string& ClassName() const noexcept { return FClassName; }
  const std::string& Pos() const noexcept { return FPos; }    // "line:column"
  const std::string& Unit() const noexcept { return FUnit; }  // empty for the main text
  void SetPosition(std::string unit, std::string pos) {
    FUnit = std::move(unit);
    FPos = std::move(pos);
  }

private:
  std::string FClassName, FPos, FUnit;
};

// The end of a program that used up the time or the steps its host allowed it
// (TzqScript::SetTimeLimit, SetStepLimit). A script's except handlers do not catch it.
class EzqStopped : public EzqRuntimeError {
public:
  explicit EzqStopped(std::string message) : EzqRuntimeError(std::move(message), "EStopped") {}
};

// Run-time messages.
inline constexpr std::string_view STimeLimit = "Time limit exceeded";
inline constexpr std::string_view SStepLimit = "Step limit exceeded";
inline constexpr std::string_view SDivByZero = "Division by zero";
inline constexpr std::string_view SZeroDivide = "Floating point division by zero";
inline constexpr std::string_view SIntOverflow = "Integer overflow";
inline constexpr std::string_view SInvalidVarOp = "Invalid variant operation";
inline constexpr std::string_view SCallsTooDeep = "Too many nested calls";
inline constexpr std::string_view STextTooLong = "Text too long";
inline constexpr std::string_view SOutOfMemory = "Out of memory";
inline constexpr std::string_view SStaleObject = "Object reference is no longer valid";
inline constexpr std::string_view SWrongClass = "Object is not a %s";
inline constexpr std::string_view SNotOwnedObject = "The object belongs to the host and cannot be freed";
inline constexpr std::string_view SIndexOutOfRange = "Index out of range";
inline constexpr std::string_view SNotAnObject = "Object reference expected";
inline constexpr std::string_view SNilObject = "Object reference is nil";

// The message with its one "%s" replaced by `arg`.
inline std::string zqFormat(std::string_view pattern, std::string_view arg) {
  std::string out(pattern);
  const size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, arg);
  return out;
}

}  // namespace vqx
