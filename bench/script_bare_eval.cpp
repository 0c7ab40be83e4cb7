// The baseline of the script runner benchmark: a bare program linking only Qt Core and QuickJS
// that reads a script from its standard input, calls its main with an empty map and prints the
// result as JSON. What the runner costs beyond this is its own.

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <quickjs.h>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    std::string source;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) {
        source.append(buffer, n);
    }
    source += "\nJSON.stringify(main({}))\n";
    JSRuntime* runtime = JS_NewRuntime();
    JSContext* context = JS_NewContext(runtime);
    JSValue value = JS_Eval(context, source.c_str(), source.size(), "<input>", JS_EVAL_TYPE_GLOBAL);
    const char* text = JS_IsException(value) ? nullptr : JS_ToCString(context, value);
    std::printf("%s\n", text ? text : "error");
    std::fflush(stdout);
    std::_Exit(text ? 0 : 1);
}
