/*
 * Splits a command line into arguments and reads a job out of such a list. The splitter moves one
 * cursor over the text and takes the program name by simpler rules than the arguments after it.
 * Its result starts with that name, whereas chooseJob expects the list without it, so the first
 * element has to be dropped in between.
 */
#include "command_line.h"

#include "service/utf8.h"

namespace helper {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::vector<std::string> splitCommandLine(std::string_view line, std::string_view executablePath) {
    if (line.empty()) {
        return {std::string(executablePath)};
    }
    std::vector<std::string> arguments;
    size_t at = 0;

    // The program name: quotes switch quoting and are dropped, backslashes are plain characters.
    std::string name;
    bool quoted = false;
    for (; at < line.size(); ++at) {
        const char c = line[at];
        if (c == '"') {
            quoted = !quoted;
        } else if (isBlank(c) && !quoted) {
            break;
        } else {
            name += c;
        }
    }
    arguments.push_back(std::move(name));

    // Blanks are skipped before each argument, so trailing ones add nothing, while a pair of
    // quotes with nothing inside still yields an empty argument.
    for (;;) {
        while (at < line.size() && isBlank(line[at])) {
            ++at;
        }
        if (at == line.size()) {
            break;
        }
        std::string argument;
        quoted = false;
        while (at < line.size()) {
            const char c = line[at];
            if (isBlank(c) && !quoted) {
                break;
            }
            if (c == '\\') {
                size_t count = 0;
                while (at < line.size() && line[at] == '\\') {
                    ++count;
                    ++at;
                }
                // Backslashes are special only before a quote, where each pair becomes one. Three
                // and a quote give one backslash and a literal quote; two and a quote give one
                // backslash, and the quote is left for the next round to switch quoting.
                if (at < line.size() && line[at] == '"') {
                    argument.append(count / 2, '\\');
                    if (count % 2 == 1) {
                        argument += '"';
                        ++at;
                    }
                } else {
                    argument.append(count, '\\');
                }
                continue;
            }
            if (c == '"') {
                // A doubled quote inside quotes is one literal quote and quoting goes on: "a""b"
                // becomes a"b.
                if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
                    argument += '"';
                    at += 2;
                } else {
                    quoted = !quoted;
                    ++at;
                }
                continue;
            }
            argument += c;
            ++at;
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

Job chooseJob(const std::vector<std::string>& arguments) {
    Job job;
    if (arguments.empty() || !isValidUtf8(arguments.front())) {
        return job;
    }
    if (arguments.front() == "install") {
        job.kind = JobKind::Install;
    } else if (arguments.front() == "uninstall") {
        job.kind = JobKind::Uninstall;
    } else {
        return job;
    }
    // An option takes the next argument as its value, whatever it reads; a trailing option
    // clears the value given earlier.
    for (size_t i = 1; i < arguments.size(); ++i) {
        // For install --token-file --result-file x, the token file becomes "--result-file", and x
        // is then skipped as unknown.
        std::optional<std::filesystem::path>* target = nullptr;
        if (arguments[i] == "--result-file") {
            target = &job.resultFile;
        } else if (arguments[i] == "--token-file") {
            target = &job.tokenFile;
        } else {
            continue;
        }
        if (i + 1 < arguments.size()) {
            *target = std::filesystem::path(arguments[++i]);
        } else {
            target->reset();
        }
    }
    return job;
}

} // namespace helper
