#pragma once

#include "assist/CLspClient.h"
#include "assist/CServerProcess.h"
#include "assist/LspProtocol.h"

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One clangd for the session: started on first need, given the documents' texts, asked
// for completions, signatures, definitions, hovers and outlines. Everything runs on the
// caller's thread; the event loop calls OnReadable / OnWritable when the pipes are ready
// (tests pump them). Requests made before the server answered its initialisation wait
// for it. When the server dies, open requests are answered as failed and the next use
// starts a new one, up to kMaxStarts in a session.
class CLanguageServer {
public:
    struct SOptions {
        std::string program = "clangd";
        std::vector<std::string> arguments{"--log=error", "--header-insertion=never", "--limit-results=200",
                                           "-j=1", "--completion-parse=always"};
        // Compiler flags for files without a compilation database: tcc's view of the code.
        std::vector<std::string> fallbackFlags{"-xc", "-std=gnu11"};
    };
    static constexpr int kMaxStarts = 3;

    explicit CLanguageServer(SOptions options);
    ~CLanguageServer();

    // Starts the server when it is not running (and may be started). False when it cannot
    // run: the caller falls back quietly.
    bool EnsureStarted();
    bool IsReady() const { return m_ready; }
    bool HasGivenUp() const { return m_starts >= kMaxStarts && !m_client; }
    void Stop();

    // Sends the document's whole text when it changed since the last time (version counts
    // up); the first time opens it.
    void SyncDocument(const std::string& uri, std::span<const std::string_view> lines);
    void CloseDocument(const std::string& uri);

    // Each request answers once: with the parsed result, or failed (ok false) when the
    // server refused or went away; at once, from inside the call, when no server can run.
    // A cancelled request is not answered. Columns are the server's units. The id is 0
    // when the request was answered at once.
    int RequestCompletion(const std::string& uri, SLspPosition at,
                          std::function<void(bool ok, std::vector<SCompletionItem>)> done);
    int RequestSignatureHelp(const std::string& uri, SLspPosition at,
                             std::function<void(bool ok, std::optional<SSignature>)> done);
    int RequestDefinition(const std::string& uri, SLspPosition at,
                          std::function<void(bool ok, std::optional<SLspLocation>)> done);
    int RequestHover(const std::string& uri, SLspPosition at, std::function<void(bool ok, std::string)> done);
    int RequestOutline(const std::string& uri, std::function<void(bool ok, std::vector<SOutlineItem>)> done);
    void Cancel(int id);

    // The pipes, for the event loop to watch; -1 when not running.
    int ReadFd() const { return m_process.ReadFd(); }
    int WriteFd() const { return m_process.WriteFd(); }
    bool WantsWrite() const { return m_process.WantsWrite(); }
    pid_t ProcessId() const { return m_process.Pid(); }
    void OnReadable();
    void OnWritable();
    // Waits up to timeoutMs for the server and handles what comes (tests, shutdown).
    void Pump(int timeoutMs);

    // Called when the server ended or spoke garbage (after open requests were failed).
    std::function<void()> onServerLost;

private:
    void Lost();
    static CJson TextDocument(const std::string& uri);
    static CJson PositionParams(const std::string& uri, SLspPosition at);

    SOptions m_options;
    CServerProcess m_process;
    std::unique_ptr<CLspClient> m_client;
    bool m_ready = false;
    int m_starts = 0;
    struct SDocument {
        int version = 0;
        size_t hash = 0;
    };
    std::map<std::string, SDocument> m_documents;
};
