// The JNI host driven by a real JVM: a host activity class compiled at the build's class path
// calls the game's native methods, and the native side calls the class's static methods back,
// from the Java thread and from a native thread of its own. Skipped without java and javac.
#if defined(VP_JVM_PROBE_DIR)

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "vp_settings.h"

namespace vp::host {
namespace {

namespace fs = std::filesystem;

// Writes Java sources, compiles them with javac, runs them in a separate JVM that loads a native
// library, and judges the run by its exit status and printed output. The fixture prepares a
// temporary folder for each test, runJava starts one of the main classes, and keyedLines splits
// what was printed for comparison. VelvetProbe exercises calls in both directions, ShippedProbe a
// library without handlers, and LoaderProbe runs VelvetProbe under another class loader. The
// sources, file names and expected logs all derive from the one configured class path.
struct CommandResult {
    int status = -1;
    std::string output;
};

// popen captures only standard output, so standard error is merged in, where Java stack traces are
// printed. status stays -1 when the pipe cannot be opened or a signal ended the process, a value
// that no normal exit gives.
CommandResult runCommand(const std::string& command) {
    CommandResult run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t n;
    // Everything is read before pclose, since closing early would leave a child that is still
    // writing with a broken pipe.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Keeps spaces and characters such as $ literal in the shell. The text itself must contain no
// single quote, as that would end the quoting.
std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

// The host activity at the configured class path: static methods that note each call (and
// whether it came from a thread other than main), a method that throws, one of another
// signature, and all native methods but volumeOn.
std::string hostActivitySource(const std::string& package, const std::string& name) {
    // A class path without a folder part means the default package, which Java expresses by having
    // no package line.
    std::string s = package.empty() ? "" : "package " + package + ";\n";
    s += "public class " + name + R"( {
    public static Thread mainThread;
    public static final StringBuilder calls = new StringBuilder();
    public static native String initScaleVal();
    public static native String initStartApp();
    public static native void resetviewscale(float h);
    public static native void resetviewscale1();
    public static native void rewardAdSuccessCallback();
    public static native void rewardAdFailedCallback();
    public static native void volumeOff();
    public static native void saveShareCallback();
    public static boolean showApplovinFullAd() { note("showApplovinFullAd"); return true; }
    public static void BannerLoad() { note("BannerLoad"); }
    public static void BannerUnLoad() { note("BannerUnLoad"); }
    public static int showLoadingBar() { note("showLoadingBar"); return 0; }
    public static void hideLoadingBar() { note("hideLoadingBar"); }
    public static void showExitPop() {
        note("showExitPop");
        throw new IllegalStateException("no dialog on this desk");
    }
    public static void sharePhoto(String path) { note("sharePhoto " + escape(path)); }
    static synchronized void note(String s) {
        calls.append(s).append(Thread.currentThread() == mainThread ? "" : "@other").append(';');
    }
    public static String escape(String s) {
        StringBuilder b = new StringBuilder();
        for (char c : s.toCharArray()) {
            if (c < 128) b.append(c); else b.append(String.format("\\u%04x", (int) c));
        }
        return b.toString();
    }
}
)";
    return s;
}

// hostClass is pasted into Java code, so it must be the dotted name and not the one with slashes.
// The library is loaded before any native is called, and mainThread is set before note() needs it
// to tell threads apart. Each result is printed as one "key=value" line for keyedLines, with calls
// and logged last so that they cover both rounds of callHost.
std::string probeSource(const std::string& hostClass) {
    const std::string h = hostClass;
    return "public class VelvetProbe {\n"
           "    static native String callHost(boolean fromNewThread);\n"
           "    static native String heard();\n"
           "    static native String logged();\n"
           "    public static void main(String[] args) {\n"
           "        System.loadLibrary(\"vp_host_jvm_probe\");\n"
           "        " +
           h +
           ".mainThread = Thread.currentThread();\n"
           "        System.out.println(\"initScaleVal=\" + " +
           h + ".escape(" + h +
           ".initScaleVal()));\n"
           "        System.out.println(\"initStartApp=\" + " +
           h + ".escape(" + h +
           ".initStartApp()));\n"
           "        " +
           h +
           ".resetviewscale(96.0f);\n"
           "        " +
           h +
           ".resetviewscale1();\n"
           "        " +
           h +
           ".rewardAdSuccessCallback();\n"
           "        " +
           h +
           ".rewardAdFailedCallback();\n"
           "        " +
           h +
           ".volumeOff();\n"
           "        " +
           h +
           ".saveShareCallback();\n"
           "        System.out.println(\"heard=\" + heard());\n"
           "        System.out.println(\"main=\" + callHost(false));\n"
           "        System.out.println(\"thread=\" + callHost(true));\n"
           "        System.out.println(\"calls=\" + " +
           h +
           ".calls);\n"
           "        System.out.println(\"logged=\" + logged());\n"
           "    }\n"
           "}\n";
}

// A main class that loads the shipped library and calls two natives nobody handles.
std::string shippedProbeSource(const std::string& hostClass) {
    // The brackets make an empty string visible: it prints as "initScaleVal=[]", which a search
    // can find.
    return "public class ShippedProbe {\n"
           "    public static void main(String[] args) {\n"
           "        System.loadLibrary(\"velvet_host_jni\");\n"
           "        System.out.println(\"initScaleVal=[\" + " +
           hostClass +
           ".initScaleVal() + \"]\");\n"
           "        " +
           hostClass +
           ".volumeOff();\n"
           "    }\n"
           "}\n";
}

// A launcher that runs VelvetProbe from a class loader of its own, so that the host class is
// invisible to the system class loader (as an app's classes are to a native thread on Android).
const char* const kLoaderProbeSource = R"(import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;
public class LoaderProbe {
    public static void main(String[] args) throws Exception {
        URL[] urls = {new File(args[0]).toURI().toURL()};
        try (URLClassLoader loader = new URLClassLoader(urls, ClassLoader.getPlatformClassLoader())) {
            loader.loadClass("VelvetProbe").getMethod("main", String[].class)
                .invoke(null, (Object) new String[0]);
        }
    }
}
)";

// What VelvetProbe's host calls answer, from the Java thread and from a native thread.
const char* const kHostAnswers =
    "showApplovinFullAd=true showStartAppFullAd=missing BannerLoad=called "
    "showLoadingBar=missing hideLoadingBar=called showExitPop=called sharePhoto=called "
    "otherClass=missing "
    "hasBannerUnLoad=true";

// Splits "key=value" lines.
std::map<std::string, std::string> keyedLines(const std::string& output) {
    std::map<std::string, std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        // Splitting at the first '=' leaves later ones in the value: "main=showApplovinFullAd=true
        // ..." has the key main. Lines without '=' are dropped, and a repeated key keeps its last
        // value.
        size_t eq = line.find('=');
        if (eq != std::string::npos)
            lines[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return lines;
}

// Compiles the host activity and the main classes into a temporary folder, once per test.
class JvmRoundTrip : public ::testing::Test {
protected:
    // Stays empty until the folder exists, which TearDown uses to tell whether there is anything
    // to remove.
    fs::path dir;
    const std::string java = VP_JAVA;
    const std::string classPath = vp::settings::kHostClass;

    void SetUp() override {
        const std::string javac = VP_JAVAC;
        // Both must be paths to existing files, since a bare command name would not be searched
        // for in PATH. The skip leaves SetUp at once and the test body does not run.
        if (!fs::exists(java) || !fs::exists(javac))
            GTEST_SKIP() << "no java and javac";
        std::string pattern = (fs::temp_directory_path() / "vp-jvm-XXXXXX").string();
        // mkdtemp replaces the six X characters inside pattern, so it needs writable memory, and
        // dir can be set only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;

        // org/example/velvet/AppActivity -> package org.example.velvet, class AppActivity.
        const size_t slash = classPath.rfind('/');
        std::string package = slash == std::string::npos ? "" : classPath.substr(0, slash);
        const std::string name =
            slash == std::string::npos ? classPath : classPath.substr(slash + 1);
        // Java source needs the name with dots, while classPath keeps its slashes for the file
        // path and for the expected log text.
        std::string dotted = classPath;
        for (char& c : dotted)
            c = c == '/' ? '.' : c;
        for (char& c : package)
            c = c == '/' ? '.' : c;

        const fs::path src = dir / "src";
        // The folders mirror the package, and the file below takes the class name, as javac
        // demands for a public class: src/org/example/velvet/AppActivity.java in the example
        // above. This also creates src itself.
        fs::create_directories(src / fs::path(classPath).parent_path());
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // fully written before javac reads them.
        std::ofstream(src / (classPath + ".java")) << hostActivitySource(package, name);
        std::ofstream(src / "VelvetProbe.java") << probeSource(dotted);
        std::ofstream(src / "ShippedProbe.java") << shippedProbeSource(dotted);
        // The three files are compiled together because both probes refer to the host class.
        CommandResult compiled =
            runCommand(quoted(javac) + " -d " + quoted((dir / "classes").string()) + " " +
                       quoted((src / (classPath + ".java")).string()) + " " +
                       quoted((src / "VelvetProbe.java").string()) + " " +
                       quoted((src / "ShippedProbe.java").string()));
        ASSERT_EQ(compiled.status, 0) << compiled.output;
        // The launcher goes into a folder of its own. A class path of only that folder hides the
        // host class and VelvetProbe from the system class loader.
        std::ofstream(src / "LoaderProbe.java") << kLoaderProbeSource;
        compiled = runCommand(quoted(javac) + " -d " + quoted((dir / "launcher").string()) + " " +
                              quoted((src / "LoaderProbe.java").string()));
        ASSERT_EQ(compiled.status, 0) << compiled.output;
    }
    // This also runs after a skipped or failed SetUp. With the error code argument, a removal that
    // fails does not throw.
    void TearDown() override {
        std::error_code ignored;
        if (!dir.empty())
            fs::remove_all(dir, ignored);
    }

    // Runs a main class with JNI checking on; a sanitized build preloads its runtime.
    CommandResult runJava(const std::string& mainClass, const std::string& libraryDir,
                          const std::string& classFolder = "classes") {
        std::string environment;
        // java itself is not built with the sanitizer, so its runtime must be loaded first. The
        // options switch off leak reports and leave SIGSEGV to the JVM, which uses that signal for
        // its own work.
        if (std::string(VP_ASAN_RUNTIME).size()) {
            environment = "LD_PRELOAD=" + quoted(VP_ASAN_RUNTIME) +
                          " ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1 ";
        }
        // -Xcheck:jni makes the JVM print a warning or a fatal error on misuse of JNI, which the
        // tests search for. The native access option keeps newer JVMs from printing a warning
        // about loadLibrary, which would trip the same search. mainClass is not quoted, so it may
        // carry program arguments after the name.
        return runCommand(environment + quoted(java) +
                          " -Xcheck:jni --enable-native-access=ALL-UNNAMED -Djava.library.path=" +
                          quoted(libraryDir) + " -cp " + quoted((dir / classFolder).string()) +
                          " " + mainClass);
    }
};

TEST_F(JvmRoundTrip, NativesAndHostCallsCrossARealJvm) {
    CommandResult run = runJava("VelvetProbe", VP_JVM_PROBE_DIR);
    ASSERT_EQ(run.status, 0) << run.output;
    // JNI misuse can leave the exit status at 0, so the text is searched as well.
    EXPECT_EQ(run.output.find("WARNING"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("FATAL"), std::string::npos) << run.output;

    std::map<std::string, std::string> lines = keyedLines(run.output);
    EXPECT_EQ(lines["initScaleVal"], vp::settings::kAppLovinSdkKey);
    // Java holds the emoji as two chars, the surrogates d83d and de00, so escape() prints two
    // codes for it and one for é.
    EXPECT_EQ(lines["initStartApp"], "id-\\u00e9\\ud83d\\ude00");
    EXPECT_EQ(lines["heard"],
              "resetviewscale 96.000000;resetviewscale1;rewardAdSuccessCallback;"
              "rewardAdFailedCallback;volumeOff;saveShareCallback;");
    // Both rounds must answer alike, whichever thread the calls came from.
    EXPECT_EQ(lines["main"], kHostAnswers);
    EXPECT_EQ(lines["thread"], kHostAnswers);
    // The first round runs on the main thread and has no mark, while each entry of the second ends
    // in @other. BannerUnLoad is only looked up, so it is absent. showLoadingBar returns int, does
    // not match ()V and is not called either. showExitPop appears although it throws.
    EXPECT_EQ(lines["calls"],
              "showApplovinFullAd;BannerLoad;hideLoadingBar;showExitPop;"
              "sharePhoto /data/Saved_Image \\u00e9\\ud83d\\ude00.png;"
              "showApplovinFullAd@other;BannerLoad@other;hideLoadingBar@other;showExitPop@other;"
              "sharePhoto /data/Saved_Image \\u00e9\\ud83d\\ude00.png@other;");
    // The first line comes from registration while the library loads, and the exception is logged
    // once per round. The failed lookups of showStartAppFullAd, showLoadingBar and the other class
    // leave no trace.
    EXPECT_EQ(lines["logged"],
              "host: host class " + classPath +
                  " declares no native volumeOn()V|"
                  "host: Java exception in showExitPop: java.lang.IllegalStateException: no dialog "
                  "on this desk|"
                  "host: Java exception in showExitPop: java.lang.IllegalStateException: no dialog "
                  "on this desk|");
}

// No handler is set by ShippedProbe, so the natives must be bound by the loading alone, and each
// call warns and falls back. A native that was not bound would throw UnsatisfiedLinkError and give
// a non-zero status.
TEST_F(JvmRoundTrip, ShippedLibraryRegistersTheNativesWhenLoaded) {
    CommandResult run = runJava("ShippedProbe", VP_HOST_JNI_DIR);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("WARNING"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("initScaleVal=[]"), std::string::npos) << run.output;
    // Only parts of lines are searched for, because other output may stand around them.
    for (const char* line : {"W/host: native method initScaleVal called with no handler",
                             "W/host: native method volumeOff called with no handler",
                             "declares no native volumeOn()V"}) {
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    }
}

TEST_F(JvmRoundTrip, HostClassUnknownToTheSystemLoaderIsFoundFromANativeThread) {
    // The class folder follows the main class as its argument, from which LoaderProbe builds its
    // loader. The folder exists already, so File.toURI ends it with a slash, which URLClassLoader
    // needs to treat it as a folder and not as a jar.
    CommandResult run =
        runJava("LoaderProbe " + quoted((dir / "classes").string()), VP_JVM_PROBE_DIR, "launcher");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("WARNING"), std::string::npos) << run.output;
    std::map<std::string, std::string> lines = keyedLines(run.output);
    EXPECT_EQ(lines["main"], kHostAnswers);
    // A native thread has no Java caller, so FindClass there asks the system class loader, which
    // does not know the host class in this setup. The main thread's answers alone would not show
    // this case.
    EXPECT_EQ(lines["thread"], kHostAnswers) << "found through the kept class loader";
}

}  // namespace
}  // namespace vp::host

#endif  // VP_JVM_PROBE_DIR
