/*
 * Keeps one process-wide failure record; each report is logged and asks the application to quit.
 */
#include "platform/core/ContentFailure.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"

namespace ib {
namespace {

struct FailureState {
  bool happened = false;
  std::string message;
};

FailureState& State() {
  static FailureState s;
  return s;
}

}  // namespace

void ContentFailure::Report(const std::string& message) {
  FailureState& s = State();
  // If A is reported and then B, both are logged but Message() stays A until Reset.
  if (!s.happened) {
    s.happened = true;
    s.message = message;
  }
  Log::Error(message);
  Application::Quit();
}

bool ContentFailure::Happened() { return State().happened; }
const std::string& ContentFailure::Message() { return State().message; }

void ContentFailure::Reset() { State() = {}; }

}  // namespace ib
