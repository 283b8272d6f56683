/*
 * Answers each call of Time from the clock of the engine running at that moment, looked up afresh
 * through Read or Write. No clock pointer is kept here, so a change of engine shows at the next
 * call.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"

namespace ib {
namespace {

const Clock& Read() {
  // Static because Read returns a reference: a local clock would be gone before the caller read
  // it.
  static const Clock idle;
  const Engine* e = Engine::Running();
  return e ? e->clock() : idle;
}

Clock* Write() {
  Engine* e = Engine::Running();
  return e ? &e->clock() : nullptr;
}

}  // namespace

float Time::deltaTime() { return Read().deltaTime; }
float Time::unscaledDeltaTime() { return Read().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Read().fixedDeltaTime; }
float Time::timeScale() { return Read().timeScale; }
double Time::time() { return Read().time; }
double Time::fixedTime() { return Read().fixedTime; }
double Time::realtimeSinceStartup() { return Read().realtimeSinceStartup; }
long long Time::frameCount() { return Read().frameCount; }
bool Time::inFixedStep() { return Read().inFixedStep; }

void Time::SetTimeScale(float scale) {
  if (Clock* c = Write()) c->timeScale = scale;
}
void Time::SetFixedDeltaTime(float seconds) {
  if (Clock* c = Write()) c->fixedDeltaTime = seconds;
}
void Time::SetRealtimeSinceStartup(double seconds) {
  if (Clock* c = Write()) c->realtimeSinceStartup = seconds;
}

}  // namespace ib
