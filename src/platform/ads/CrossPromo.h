#pragma once
// The publisher's cross-promotion layer: its own interstitial, a small promotional square and
// the privacy-consent dialog. On the desktop there is nothing to promote and no consent to ask:
// each request is only written to the log, so a run shows where the layer would have acted.

namespace ib {

struct CrossPromo {
  // Shows the publisher's own full-screen promotion (nothing comes back).
  static void ShowInterstitial();
  // Asks the layer to load a promotional square for later.
  static void RequestPromoSquare();
  // Shows the square centred on a screen point (pixels, origin top left).
  static void ShowPromoSquare(float x, float y);
  static void HidePromoSquare();
  // Asks the player's consent to personalised ads and analytics.
  static void ShowPrivacyConsent();
};

}  // namespace ib
