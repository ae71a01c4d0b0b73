// Calls from the game into the Java host.
#include "Bridge/demoClass.h"

#include <string>

#include "Bridge/BridgeCall.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "engine/touch.h"
#include "engine/trace.h"

namespace {

// Traces before calling, so the record is there whether or not the host answers. op is the game's
// name for the action and method the Java one: setMultiTouchOn(true) records "setMultiTouchOn",
// "true" and "multitouchon".
void staticCall(const char* op, const std::string& arg, const char* cls, const char* method,
                const char* sig) {
  bridge::Trace(op, arg, method);
  if (!bridge::CallStaticVoid(cls, method, sig)) bridge::Unanswered(op, arg, cls, method);
}

// For Java methods that return an object. JNI finds a method by name and full signature, return
// type included, so "()V" would not match them even though the result is dropped.
void staticObjectCall(const char* op, const std::string& arg, const char* cls, const char* method,
                      const char* sig) {
  bridge::Trace(op, arg, method);
  if (!bridge::CallStaticObject(cls, method, sig)) bridge::Unanswered(op, arg, cls, method);
}

}  // namespace

void demoClass::Promotion_ShowMoreButton() {
  staticObjectCall("Promotion_ShowMoreButton", "", kMainActivityClass, "showMore", kMainActivitySig);
}

void demoClass::Promotion_HideMoreButton() {
  staticObjectCall("Promotion_HideMoreButton", "", kMainActivityClass, "hideMore", kMainActivitySig);
}

// The flag is not passed to Java, since the signature takes no parameters; it selects one of two
// methods, and its text goes only to the trace and the log.
void demoClass::Promotion_ShowHomeScreenPopup(bool allow) {
  staticObjectCall("Promotion_ShowHomeScreenPopup", allow ? "true" : "false", kMainActivityClass,
                   allow ? "mainScreenTrue" : "mainScreenFalse", kMainActivitySig);
}

void demoClass::setMultiTouchOn(bool on) {
  // The engine's own dispatcher follows the switch too (it is the host's view on the desktop).
  eng::TouchDispatcher::get().setMultiTouchEnabled(on);
  staticCall("setMultiTouchOn", on ? "true" : "false", kEngineViewClass,
             on ? "multitouchon" : "multitouchoff", "()V");
}

// Needs an object from getAd before adshow can be called, so it cannot go through the helpers
// above. The log names "getAd/adshow" because a false result does not tell which of the two steps
// failed.
void demoClass::Show_Banner() {
  bridge::Trace("Show_Banner", "", "adshow");
  if (!bridge::CallInstanceVoidOnStatic(kMainActivityClass, "getAd", kMainActivitySig, "adshow")) {
    bridge::Unanswered("Show_Banner", "", kMainActivityClass, "getAd/adshow");
  }
}

void demoClass::ShowFullScreenAd() {
  staticCall("ShowFullScreenAd", "", kEngineActivityClass, "showInterstitialAd", "()V");
}

// The Java method takes a String, so the index travels as decimal text: 13 is sent as "13", not as
// "en".
void demoClass::My_LanguageCodeIs(int index) {
  const std::string code = std::to_string(index);
  bridge::Trace("My_LanguageCodeIs", code, "call_multilang");
  if (!bridge::CallStaticVoidString(kMainActivityClass, "call_multilang", "(Ljava/lang/String;)V", code)) {
    bridge::Unanswered("My_LanguageCodeIs", code, kMainActivityClass, "call_multilang");
  }
}

// Java receives only the file name, so the host has to know the folder itself; the full path goes
// to the trace and the log.
void demoClass::Open_Share_Sheet() {
  // The picture was saved under this name in the writable folder just before.
  const std::string path = eng::FileUtils::get().getWritablePath() + kShareFileName;
  eng::Trace::get().record("bridge", {eng::Trace::str("name", "Open_Share_Sheet"),
                                      eng::Trace::str("arg", kShareFileName),
                                      eng::Trace::str("java", "SaveImageAndroidJNI"),
                                      eng::Trace::str("path", path)});
  if (!bridge::CallStaticVoidString(kAndroidJNIClass, "SaveImageAndroidJNI", "(Ljava/lang/String;)V",
                                    kShareFileName)) {
    bridge::Unanswered("Open_Share_Sheet", kShareFileName, kAndroidJNIClass, "SaveImageAndroidJNI");
    // Without a share sheet, this line still tells where the picture is.
    eng::log("Share: picture saved at %s", path.c_str());
  }
}

// Only triggers the Java getter; the object it returns is released in CallStaticObject and nothing
// is handed back to the game.
void demoClass::getInstance() {
  staticObjectCall("getInstance", "", kMainActivityClass, "getInstance", kMainActivitySig);
}

// Nothing to call on this platform; still part of the launch's record.
void demoClass::Initialize_AdmobBanner() { bridge::Trace("Initialize_AdmobBanner", "", ""); }
void demoClass::LoadPromotion() { bridge::Trace("LoadPromotion", "", ""); }
