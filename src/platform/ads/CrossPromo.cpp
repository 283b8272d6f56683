/*
 * Stands in for the promotion layer by logging each call, with no state and no answer.
 */
#include "platform/ads/CrossPromo.h"

#include <cstdio>
#include <string>

#include "platform/core/Log.h"

namespace ib {

void CrossPromo::ShowInterstitial() { Log::Info("CrossPromo.ShowInterstitial()"); }

void CrossPromo::RequestPromoSquare() { Log::Info("CrossPromo.RequestPromoSquare()"); }

void CrossPromo::ShowPromoSquare(float x, float y) {
  char buf[64];
  // %g drops trailing zeros, so 540 and 960.5 print as "(540, 960.5)"; two such numbers fit easily
  // in the buffer.
  std::snprintf(buf, sizeof buf, "(%g, %g)", static_cast<double>(x), static_cast<double>(y));
  Log::Info(std::string("CrossPromo.ShowPromoSquare") + buf);
}

void CrossPromo::HidePromoSquare() { Log::Info("CrossPromo.HidePromoSquare()"); }

void CrossPromo::ShowPrivacyConsent() { Log::Info("CrossPromo.ShowPrivacyConsent()"); }

}  // namespace ib
