#pragma once

#include "platform/CPromptService.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

// A prompt service that never shows anything: it records every question and answers from
// scripted queues. An unscripted message box gets its first button (IDOK or IDYES); an
// unscripted file chooser is cancelled. Tests check `boxes` to see what the user was told.
class FakePromptService : public CPromptService {
public:
    struct Box {
        std::string text;
        std::string caption;
        unsigned type;
    };
    struct FileRequest {
        bool save;
        std::string title;
        std::string filter;
        std::string path; // initial folder (open) or suggested path (save)
    };

    std::vector<Box> boxes;
    std::vector<FileRequest> fileRequests;
    std::deque<int> answers;
    std::deque<std::optional<std::string>> fileAnswers;

    // Queues the answers of the next message boxes / file choosers.
    FakePromptService& Answer(int id)
    {
        answers.push_back(id);
        return *this;
    }
    FakePromptService& ChooseFile(std::optional<std::string> path)
    {
        fileAnswers.push_back(std::move(path));
        return *this;
    }

    int MessageBox(std::string_view text, std::string_view caption, unsigned type) override
    {
        boxes.push_back({std::string(text), std::string(caption), type});
        if (!answers.empty()) {
            const int id = answers.front();
            answers.pop_front();
            return id;
        }
        const unsigned buttons = type & 0xF;
        return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
    }

    std::optional<std::string> ChooseOpenFile(std::string_view title, std::string_view filter,
                                              std::string_view initialDir) override
    {
        fileRequests.push_back({false, std::string(title), std::string(filter),
                                std::string(initialDir)});
        return NextFile();
    }

    // The Open command's several files: the next answer queued with ChooseFiles, else as
    // one file.
    std::deque<std::vector<std::string>> multiFileAnswers;
    FakePromptService& ChooseFiles(std::vector<std::string> paths)
    {
        multiFileAnswers.push_back(std::move(paths));
        return *this;
    }
    std::vector<std::string> ChooseOpenFiles(std::string_view title, std::string_view filter,
                                             std::string_view initialDir) override
    {
        if (multiFileAnswers.empty())
            return CPromptService::ChooseOpenFiles(title, filter, initialDir);
        fileRequests.push_back({false, std::string(title), std::string(filter), std::string(initialDir)});
        auto paths = std::move(multiFileAnswers.front());
        multiFileAnswers.pop_front();
        return paths;
    }

    std::optional<std::string> ChooseSaveFile(std::string_view title, std::string_view filter,
                                              std::string_view suggestedPath) override
    {
        fileRequests.push_back({true, std::string(title), std::string(filter),
                                std::string(suggestedPath)});
        return NextFile();
    }

    // The last message box's text; empty when none was shown.
    std::string LastText() const { return boxes.empty() ? std::string() : boxes.back().text; }

private:
    std::optional<std::string> NextFile()
    {
        if (fileAnswers.empty())
            return std::nullopt;
        auto path = std::move(fileAnswers.front());
        fileAnswers.pop_front();
        return path;
    }
};
