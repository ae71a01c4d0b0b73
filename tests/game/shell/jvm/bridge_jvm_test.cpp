// The bridge against an in-process Java VM: every game-to-Java call reaches its method with its
// argument, missing classes and methods do nothing, the callbacks set the banner value (also
// from a Java thread of the host's own), and the library's entry points.
#include <dlfcn.h>
#include <jni.h>

#include <thread>

#include "App/SceneRegistry.h"
#include "Bridge/AndroidJNI.h"
#include "Bridge/GoogleAnalytics.h"
#include "Bridge/demoClass.h"
#include "android/jni_entry.h"
#include "engine/director.h"
#include "engine/jni_helper.h"
#include "engine/notification.h"
#include "shell_fixture.h"

// The VM takes SIGSEGV for its own null checks; the sanitizer must leave that signal to it, and
// the VM's own allocations at exit are not ours.
extern "C" const char* __asan_default_options() { return "handle_segv=0:allow_user_segv_handler=1"; }
// A report is dropped only if its stack passes through one of these libraries; other leaks still
// fail the run.
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\nleak:libjli.so\nleak:libjava.so\n"; }

// The linked game libraries of this test: just the stand-in main screen.
void TwRegisterLinkedScenes() {
  // The launch test at the end looks for the MainScreen node that this factory makes.
  RegisterScene("MainScreen", [] { return shelltest::MainScreen::scene(); });
}

namespace shelltest {
namespace {

// Set once, before the first test, and shared by the whole program. The fixture stops a test early
// if it is still null.
JavaVM* g_vm = nullptr;

// Starts the VM and binds the two Java callbacks to their C++ functions before the first test
// runs. The thread that creates a VM is attached to it, so the tests can make JNI calls from this
// thread without attaching first.
class JvmEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The option below points into this string's buffer, so the string has to live until the VM
    // has been created.
    std::string cp = std::string("-Djava.class.path=") + TW_JAVA_CLASSES + "/full";
    JavaVMOption options[2];
    options[0].optionString = const_cast<char*>(cp.c_str());
    options[1].optionString = const_cast<char*>("-Xrs");   // leave the process's other signals alone
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 2;
    args.options = options;
    // An option the VM does not know makes its creation fail instead of being passed over in
    // silence.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    ASSERT_EQ(JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&env), &args), JNI_OK);
    jclass cls = env->FindClass("com/tindlewick/game/AndroidJNI");
    ASSERT_NE(cls, nullptr);
    // The callbacks are linked into the test program, not into a library that Java loads, so they
    // are bound by hand. Names and signatures must match the Java declarations exactly, or the
    // registration fails.
    JNINativeMethod natives[] = {
        {const_cast<char*>("ScaleMyView"), const_cast<char*>("(Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&Java_com_tindlewick_game_AndroidJNI_ScaleMyView)},
        {const_cast<char*>("saveShareCallback"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&Java_com_tindlewick_game_AndroidJNI_saveShareCallback)},
    };
    ASSERT_EQ(env->RegisterNatives(cls, natives, 2), JNI_OK);
    env->DeleteLocalRef(cls);
  }
  // The VM stays up until the process ends (it cannot be created twice).
};
// Runs during static initialisation, because an environment must be added before the tests start.
// The framework takes ownership of the object and deletes it; the variable exists only to make the
// call happen.
[[maybe_unused]] auto* const g_jvmEnv = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

// Gives each test a bridge freshly joined to the shared VM, plus helpers for calling Java and
// reading what Java recorded. The helpers use env_, which is valid only on the thread that ran
// SetUp.
class JvmBridgeTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_NE(g_vm, nullptr);
    // Cleared first, so the check two lines down proves that JNI_OnLoad stored the VM and not some
    // earlier test.
    eng::JniHelper::setJavaVM(nullptr);
    ASSERT_EQ(JNI_OnLoad(g_vm, nullptr), JNI_VERSION_1_4);   // the load hook hands the VM over
    ASSERT_EQ(eng::JniHelper::getJavaVM(), g_vm);
    env_ = eng::JniHelper::getEnv();
    ASSERT_NE(env_, nullptr);
    // The Java record lives as long as the VM, so calls left over from an earlier test are thrown
    // away here.
    Drain();
    eng::setLogSink([this](const std::string& l) { lines_.push_back(l); });
  }

  // The host's record of calls since the last drain.
  std::vector<std::string> Drain() { return Strings(CallStatic("com/tindlewick/test/Calls", "drain", "()[Ljava/lang/String;")); }

  // Takes over the array's local reference and releases it; a null array gives an empty list.
  // References are released by hand because this thread does not return to Java, which is when the
  // VM would free them by itself.
  std::vector<std::string> Strings(jobject array) {
    std::vector<std::string> out;
    if (!array) return out;
    auto* arr = static_cast<jobjectArray>(array);
    for (jsize i = 0; i < env_->GetArrayLength(arr); ++i) {
      auto* s = static_cast<jstring>(env_->GetObjectArrayElement(arr, i));
      out.push_back(eng::JniHelper::jstring2string(s));
      // Freed on each round, so a long record does not pile up local references.
      env_->DeleteLocalRef(s);
    }
    env_->DeleteLocalRef(array);
    return out;
  }

  // The local reference returned belongs to the caller; Drain passes it on to Strings, which
  // releases it. A missing class or method fails the test and gives null.
  jobject CallStatic(const char* cls, const char* name, const char* sig) {
    jclass c = env_->FindClass(cls);
    EXPECT_NE(c, nullptr) << cls;
    if (!c) return nullptr;
    jmethodID m = env_->GetStaticMethodID(c, name, sig);
    EXPECT_NE(m, nullptr) << name;
    jobject r = m ? env_->CallStaticObjectMethod(c, m) : nullptr;
    // JNI permits very few calls while an exception is pending, so this is settled before the next
    // lookup.
    EXPECT_FALSE(eng::JniHelper::clearException(env_));
    env_->DeleteLocalRef(c);
    return r;
  }

  // The method is named by the caller: "ScaleMyView" runs the callback on this thread,
  // "scaleFromOwnThread" on a thread of Java's own. A failed ASSERT leaves only this helper, not
  // the test that called it.
  void CallScaleMyView(const char* method, const std::string& text) {
    jclass c = env_->FindClass("com/tindlewick/game/AndroidJNI");
    ASSERT_NE(c, nullptr);
    jmethodID m = env_->GetStaticMethodID(c, method, "(Ljava/lang/String;)V");
    ASSERT_NE(m, nullptr);
    jstring s = env_->NewStringUTF(text.c_str());
    env_->CallStaticVoidMethod(c, m, s);
    EXPECT_FALSE(eng::JniHelper::clearException(env_));
    env_->DeleteLocalRef(s);
    env_->DeleteLocalRef(c);
  }

  bool Logged(const std::string& text) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }

  JNIEnv* env_ = nullptr;
  std::vector<std::string> lines_;
};

TEST_F(JvmBridgeTest, EveryGameCallReachesItsJavaMethod) {
  // A list, since one game call may reach several Java methods or none: Show_Banner makes getAd
  // and then adshow, while LoadPromotion makes no Java call yet is still recorded.
  struct Case { void (*call)(); std::vector<std::string> java; };
  const Case cases[] = {
      {[] { demoClass::Promotion_ShowMoreButton(); }, {"showMore"}},
      {[] { demoClass::Promotion_HideMoreButton(); }, {"hideMore"}},
      {[] { demoClass::Promotion_ShowHomeScreenPopup(true); }, {"mainScreenTrue"}},
      {[] { demoClass::Promotion_ShowHomeScreenPopup(false); }, {"mainScreenFalse"}},
      {[] { demoClass::setMultiTouchOn(true); }, {"multitouchon"}},
      {[] { demoClass::setMultiTouchOn(false); }, {"multitouchoff"}},
      {[] { demoClass::Show_Banner(); }, {"getAd", "adshow"}},
      {[] { demoClass::ShowFullScreenAd(); }, {"showInterstitialAd"}},
      {[] { demoClass::My_LanguageCodeIs(54); }, {"call_multilang:54"}},
      {[] { demoClass::Open_Share_Sheet(); }, {"SaveImageAndroidJNI:Image_Save.png"}},
      {[] { demoClass::getInstance(); }, {"getInstance"}},
      {[] { demoClass::Initialize_AdmobBanner(); }, {}},
      {[] { demoClass::LoadPromotion(); }, {}},
      {[] { GoogleAnalytics::sendScreen("Tindlewick_Phase2"); }, {"sendScreen:Tindlewick_Phase2"}},
      {[] { GoogleAnalytics::setTrackerWithTrackingId(TrackingId()); },
       {std::string("setTrackerWithTrackingId:") + TrackingId()}},
  };
  for (const Case& c : cases) {
    // The function pointer has no name to print, so the row is labelled by its first Java method.
    SCOPED_TRACE(c.java.empty() ? "nothing" : c.java[0]);
    // Only the trace needs clearing here, as Drain empties the Java record on each round.
    eng::Trace::get().clear();
    c.call();
    // Compares the whole list, so an extra call, a wrong argument or a wrong order fails too.
    EXPECT_EQ(Drain(), c.java);
    EXPECT_EQ(Events("bridge").size(), 1u);   // recorded whether or not Java answers
  }
  // The log is not cleared between rows, so this one check covers all of them.
  EXPECT_FALSE(Logged("no Java host"));
  EXPECT_FALSE(Logged("Failed to find"));
}

TEST_F(JvmBridgeTest, MissingClassOrMethodDoesNothingAndLogs) {
  jobject bare = nullptr;
  {
    jclass loader = env_->FindClass("com/tindlewick/test/Loader");
    ASSERT_NE(loader, nullptr);
    jmethodID load = env_->GetStaticMethodID(loader, "loadBare", "(Ljava/lang/String;)Ljava/lang/Class;");
    jstring dir = env_->NewStringUTF(TW_JAVA_CLASSES "/bare");
    // Loads a second host class from its own folder through a separate loader. It keeps its own
    // record of calls, apart from that of the full host.
    bare = env_->CallStaticObjectMethod(loader, load, dir);
    ASSERT_FALSE(eng::JniHelper::clearException(env_));
    env_->DeleteLocalRef(dir);
    env_->DeleteLocalRef(loader);
  }
  ASSERT_NE(bare, nullptr);
  auto* host = static_cast<jclass>(bare);
  // Calls made from a method of the bare host look classes up with its loader.
  JNINativeMethod run = {const_cast<char*>("runBridgeCalls"), const_cast<char*>("()V"),
                         reinterpret_cast<void*>(+[](JNIEnv*, jclass) {
                           // Of these four calls the bare host can answer just the second,
                           // hideMore.
                           demoClass::Promotion_ShowMoreButton();
                           demoClass::Promotion_HideMoreButton();
                           GoogleAnalytics::sendScreen("Tindlewick_MainScreen");
                           GoogleAnalytics::setTrackerWithTrackingId("UA-1");
                         })};
  // Must come before go is called below, because go runs this native method and the VM needs it
  // bound by then.
  ASSERT_EQ(env_->RegisterNatives(host, &run, 1), JNI_OK);
  jmethodID go = env_->GetStaticMethodID(host, "go", "()[Ljava/lang/String;");
  ASSERT_NE(go, nullptr);
  // If go threw, the result would be null and Strings would return without touching JNI, so the
  // exception can be checked afterwards.
  std::vector<std::string> bareCalls = Strings(env_->CallStaticObjectMethod(host, go));
  ASSERT_FALSE(eng::JniHelper::clearException(env_));
  env_->DeleteLocalRef(bare);

  EXPECT_EQ(bareCalls, std::vector<std::string>{"hideMore"});
  // Had the bridge looked its classes up with the default loader, the calls would have landed
  // here.
  EXPECT_TRUE(Drain().empty());   // nothing reached the full host either
  EXPECT_TRUE(Logged("D/GoogleAnalyticsJni: called"));
  EXPECT_TRUE(Logged("D/GoogleAnalyticsJni: Failed to find static method of sendScreen"));
  EXPECT_TRUE(Logged("D/GoogleAnalyticsJni: Failed to find static method of setTrackerWithTrackingId"));
  EXPECT_TRUE(Logged("showMore not found"));
  // One event for each of the four calls, though three of them found no method.
  EXPECT_EQ(Events("bridge").size(), 4u);
}

TEST_F(JvmBridgeTest, BannerCallbackFromJavaSetsScalePixels) {
  InstallBannerHandover();   // this thread is the game's
  struct Case { const char* text; float pixels; };
  // Each expected value is the parsed number plus one, so -91 gives -90. The last text saturates
  // at -2147483648 and becomes -2147483647, which a float can hold only as -2147483648; the
  // comparison in floats allows for that.
  for (Case c : {Case{"89", 90}, Case{"-91", -90}, Case{"99", 100}, Case{"abc", 1},
                 Case{"123456789012345678901234567890", 2147483648.0f},
                 Case{"-123456789012345678901234567890", -2147483647.0f}}) {
    SCOPED_TRACE(c.text);
    // Reset for each row, or the first callback's true would satisfy all the later checks.
    IsScaleWithAnimation = false;
    CallScaleMyView("ScaleMyView", c.text);
    EXPECT_FLOAT_EQ(ScalePixels, c.pixels);
    EXPECT_TRUE(IsScaleWithAnimation);
  }
  // The log shows the number as parsed, before one is added: 89 here, while ScalePixels became 90.
  EXPECT_TRUE(Logged("89 View Scale"));
  EXPECT_TRUE(Logged("-91 View Scale"));
  EXPECT_TRUE(Logged("0 View Scale"));

  // From the host's own thread: held until the game's next frame.
  ScalePixels = 100;
  // Cleared after the loop, so that a true at the end can come only from the held value.
  IsScaleWithAnimation = false;
  // The checks that follow at once count on this Java method returning only after its thread has
  // made the callback.
  CallScaleMyView("scaleFromOwnThread", "-91");
  EXPECT_FLOAT_EQ(ScalePixels, 100.0f);
  EXPECT_TRUE(HasPendingBannerScale());
  eng::Driver::step(1);
  EXPECT_FLOAT_EQ(ScalePixels, -90.0f);
  EXPECT_TRUE(IsScaleWithAnimation);
}

TEST_F(JvmBridgeTest, ShareCallbackLogs) {
  jclass c = env_->FindClass("com/tindlewick/game/AndroidJNI");
  ASSERT_NE(c, nullptr);
  jmethodID m = env_->GetStaticMethodID(c, "saveShareCallback", "()V");
  ASSERT_NE(m, nullptr);
  // Goes in through the Java method, so the binding made by RegisterNatives is tested along with
  // the function behind it.
  env_->CallStaticVoidMethod(c, m);
  EXPECT_FALSE(eng::JniHelper::clearException(env_));
  env_->DeleteLocalRef(c);
  EXPECT_TRUE(Logged("Sharing Done"));
}

TEST_F(JvmBridgeTest, SurfaceHookLaunchesOnceThenOnlyReloads) {
  // The test needs an app that has not been launched; otherwise the first nativeInit below would
  // be a mere reload.
  ASSERT_FALSE(TwJniAppLaunched());
  // The player's earlier choice is in the store of the host's data folder and must survive.
  eng::UserDefault::get().setBoolForKey("IsLocalAppLanguage", true);
  eng::UserDefault::get().setIntegerForKey("MyMultiLanguageID", 19);
  // Written out before the folder is handed over, so that the launch finds the language choice in
  // the store.
  eng::UserDefault::get().flush();
  jstring dir = env_->NewStringUTF(dataDir_.c_str());
  // Has to come before nativeInit, because the launch reads the saved language from this folder.
  // The entry points are called straight from C++, so there is no Java object to pass and the
  // second argument is null.
  Java_com_tindlewick_engine_EngineRenderer_nativeSetDataDir(env_, nullptr, dir);
  env_->DeleteLocalRef(dir);
  Java_com_tindlewick_engine_EngineRenderer_nativeInit(env_, nullptr, 1080, 1920);
  ASSERT_TRUE(TwJniAppLaunched());
  EXPECT_EQ(LanguageID, 19);
  EXPECT_EQ(eng::Director::get().getFrameSize(), eng::Size(1080, 1920));
  EXPECT_FALSE(isIphone);
  EXPECT_TRUE(isIphone5);
  std::vector<std::string> launch = Drain();
  // The order counts. The tracking id is sent twice, before and after the language call, and 19 is
  // the saved language arriving at Java.
  const std::vector<std::string> expected = {
      std::string("setTrackerWithTrackingId:") + TrackingId(), "call_multilang:19",
      std::string("setTrackerWithTrackingId:") + TrackingId(), "hideMore"};
  EXPECT_EQ(launch, expected);

  // nativeRender advances the engine here in place of the driver; fifteen frames are enough for
  // the main screen to appear.
  for (int i = 0; i < 15; ++i) Java_com_tindlewick_engine_EngineRenderer_nativeRender(env_, nullptr);
  EXPECT_NE(eng::Driver::findByClass("MainScreen"), nullptr);

  int comeBack = 0;
  // The observer refers to the local counter, so it must be removed before the test ends.
  eng::NotificationCenter::get().addObserver(this, "event_come_to_foreground", [&](eng::Ref*) { ++comeBack; });
  // The same call as at launch, as happens when Android makes a new surface while the process is
  // still alive. It must announce the return to the foreground once and leave the running game as
  // it is.
  Java_com_tindlewick_engine_EngineRenderer_nativeInit(env_, nullptr, 1080, 1920);
  EXPECT_EQ(comeBack, 1);
  EXPECT_TRUE(Drain().empty());   // no second launch
  eng::NotificationCenter::get().removeAllObservers(this);

  Java_com_tindlewick_engine_EngineRenderer_nativeOnPause(env_, nullptr);
  EXPECT_FALSE(eng::Director::get().isAnimating());
  Java_com_tindlewick_engine_EngineRenderer_nativeOnResume(env_, nullptr);
  EXPECT_TRUE(eng::Director::get().isAnimating());
}

TEST_F(JvmBridgeTest, JniLibraryExportsItsEntryPoints) {
  // RTLD_NOW resolves all function references at loading, so an undefined one fails here and not
  // at its first use. RTLD_LOCAL keeps the library's symbols out of the global scope; the test
  // program has functions of the same names linked in.
  void* lib = dlopen(TW_JNI_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  // Java finds a native method by a name built from its package, class and method. One that is
  // hidden, or exported under a C++ mangled name, would give null here.
  for (const char* sym : {"JNI_OnLoad", "Java_com_tindlewick_engine_EngineRenderer_nativeInit",
                          "Java_com_tindlewick_engine_EngineRenderer_nativeSetDataDir",
                          "Java_com_tindlewick_engine_EngineRenderer_nativeRender",
                          "Java_com_tindlewick_game_AndroidJNI_ScaleMyView",
                          "Java_com_tindlewick_game_AndroidJNI_saveShareCallback"}) {
    EXPECT_NE(dlsym(lib, sym), nullptr) << sym;
  }
  // The library stays loaded: its statics live until the process ends.
}

}  // namespace
}  // namespace shelltest
