/*
 * Turns the JSON body of a request into a problem with its tests and limits, and turns a problem's
 * name into a usable file name. ParseProblem checks in stages (size, syntax, then the members) and
 * stops at the first failure with one sentence in error. The two helpers look up a member, check
 * its kind and fill one field, which they leave alone when the member is absent. FileNameFor
 * stands apart and works on the bytes of the name only.
 */
#include "judge/CompanionRequest.h"

#include "judge/Json.h"

#include <cmath>

namespace companion {

namespace {

// A null member counts as absent: out keeps its value, and the call fails only when the member is
// required. An empty string counts as present, so a caller that needs text must test for that
// itself.
bool StringMember(const SJsonValue& object, const char* key, std::string& out, bool required,
                  std::string& error)
{
    const SJsonValue* value = object.Find(key);
    if (!value || value->kind == SJsonValue::EKind::Null) {
        if (required)
            error = std::string("题目缺少“") + key + "”。";
        return !required;
    }
    if (value->kind != SJsonValue::EKind::String) {
        error = std::string("“") + key + "”应该是字符串。";
        return false;
    }
    out = value->string;
    return true;
}

// A positive whole number within [1, max], when present.
bool LimitMember(const SJsonValue& object, const char* key, int max, int& out, std::string& error)
{
    const SJsonValue* value = object.Find(key);
    if (!value || value->kind == SJsonValue::EKind::Null)
        return true;
    // The range is tested before rounding, so 0.9 is refused while 1.5 passes and becomes 2. The
    // value is at most max, so the rounded result fits an int.
    if (value->kind != SJsonValue::EKind::Number || !std::isfinite(value->number) ||
        value->number < 1 || value->number > max) {
        error = std::string("“") + key + "”应该是 1 到 " + std::to_string(max) + " 之间的数。";
        return false;
    }
    out = int(std::lround(value->number));
    return true;
}

} // namespace

bool ParseProblem(std::string_view body, SCompanionProblem& problem, std::string& error)
{
    // Drops what an earlier call left and sets the defaults that absent limits keep: 1000 ms, 256
    // MB and a batch size of 1. After a failure problem may be partly filled.
    problem = SCompanionProblem();
    if (body.size() > kMaxBodyBytes) {
        error = "题目数据太大（超过 " + std::to_string(kMaxBodyBytes / (1024 * 1024)) + " MB）。";
        return false;
    }
    SJsonValue root;
    std::string why;
    if (!json::Parse(body, root, why)) {
        error = "题目数据不是有效的 JSON：" + why;
        return false;
    }
    if (root.kind != SJsonValue::EKind::Object) {
        error = "题目数据应该是一个 JSON 对象。";
        return false;
    }
    if (!StringMember(root, "name", problem.name, true, error) ||
        !StringMember(root, "group", problem.group, false, error) ||
        !StringMember(root, "url", problem.url, false, error))
        return false;
    if (problem.name.empty()) {
        error = "题目的名字是空的。";
        return false;
    }
    if (!LimitMember(root, "timeLimit", 600000, problem.tests.limits.timeLimitMs, error) ||
        !LimitMember(root, "memoryLimit", 65536, problem.tests.limits.memoryLimitMb, error))
        return false;
    // The list must be there but may be empty; the problem then has no cases.
    const SJsonValue* tests = root.Find("tests");
    if (!tests || tests->kind != SJsonValue::EKind::Array) {
        error = "题目缺少“tests”列表。";
        return false;
    }
    for (std::size_t i = 0; i < tests->items.size(); ++i) {
        const SJsonValue& test = tests->items[i];
        STestCase testCase;
        const std::string which = "第 " + std::to_string(i + 1) + " 个测试";
        if (test.kind != SJsonValue::EKind::Object) {
            error = which + "应该是一个对象。";
            return false;
        }
        const SJsonValue* input = test.Find("input");
        const SJsonValue* output = test.Find("output");
        if (!input || input->kind != SJsonValue::EKind::String || !output ||
            output->kind != SJsonValue::EKind::String) {
            error = which + "应该有字符串“input”和“output”。";
            return false;
        }
        testCase.input = input->string;
        testCase.expected = output->string;
        problem.tests.cases.push_back(std::move(testCase));
    }
    if (const SJsonValue* batch = root.Find("batch"); batch && batch->kind != SJsonValue::EKind::Null) {
        if (batch->kind != SJsonValue::EKind::Object) {
            error = "“batch”应该是一个对象。";
            return false;
        }
        if (!StringMember(*batch, "id", problem.batchId, false, error) ||
            !LimitMember(*batch, "size", 1000, problem.batchSize, error))
            return false;
    }
    return true;
}

std::string FileNameFor(std::string_view problemName)
{
    std::string name;
    for (std::size_t i = 0; i < problemName.size();) {
        const unsigned char c = static_cast<unsigned char>(problemName[i]);
        int length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // A sequence cut off by the end of the name is taken as single bytes, which keeps the
        // reads below inside problemName.
        if (i + std::size_t(length) > problemName.size())
            length = 1;
        // A broken sequence must not carry a "/" or a control byte into the name.
        for (int k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(problemName[i + std::size_t(k)]) & 0xC0) != 0x80)
                length = 1;
        // Stops before a character that would not fit whole: 26 characters of three bytes make 78,
        // and one more would make 81.
        if (name.size() + std::size_t(length) > 80)
            break;
        if (length == 1) {
            // A lone byte from 0x80 up belongs to a broken sequence, so it becomes "_" too.
            const bool bad = c < 0x20 || c == 0x7F || c >= 0x80 || c == '/' || c == '\\' ||
                             c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
                             c == '|' || c == '\'';
            name += bad ? '_' : char(c);
        } else {
            name.append(problemName.substr(i, std::size_t(length)));
        }
        i += std::size_t(length);
    }
    // Comes after the cut at 80 bytes, which can itself leave a space or dot at the end. With the
    // front trimmed as well, " ..-A/B. " gives "A_B".
    while (!name.empty() && (name.back() == ' ' || name.back() == '.'))
        name.pop_back();
    std::size_t lead = 0;
    while (lead < name.size() && (name[lead] == ' ' || name[lead] == '.' || name[lead] == '-'))
        ++lead;
    name.erase(0, lead);
    return name.empty() ? std::string("problem") : name;
}

} // namespace companion
