// Errors of the data-access layer: one exception type that carries a kind, so that callers can
// react to a missing object or a lost connection without parsing driver messages.
#pragma once

#include <stdexcept>
#include <string>

namespace lorvik::dac {

enum class ErrorKind {
  kOther,               // anything not listed below (syntax errors, bad input, I/O ...)
  kObjectMissing,       // table, column, index, procedure or file does not exist
  kObjectExists,        // object to be created exists already
  kConnectionLost,      // the session to the database is gone
  kConstraintViolated,  // key, unique, not-null, check or foreign-key violation
};

// Text of a kind for messages ("object missing", ...).
const char* ErrorKindName(ErrorKind kind);

// Thrown by every operation of the layer. what() is the message; it never holds a password.
class DacError : public std::runtime_error {
 public:
  DacError(ErrorKind kind, const std::string& message, int native_code = 0,
           std::string sqlstate = {});

  ErrorKind kind() const { return kind_; }
  int native_code() const { return native_code_; }
  const std::string& sqlstate() const { return sqlstate_; }

 private:
  ErrorKind kind_;
  int native_code_;
  std::string sqlstate_;
};

}  // namespace lorvik::dac
