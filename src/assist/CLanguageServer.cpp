/*
 * Ties a server process to a JSON-RPC client and turns documents and cursor positions into
 * protocol messages. Outgoing messages run from m_client through its send function into
 * m_process.Write; incoming bytes go from OnReadable or Pump to m_client->Receive, whose handlers
 * parse the result and call the caller's done. m_client, m_ready and m_documents describe one
 * server run and are reset together when it ends. A request carries no text, so SyncDocument has
 * to come first for the document it names.
 */
#include "assist/CLanguageServer.h"

#include "assist/LspPositions.h"

#include <unistd.h>

CLanguageServer::CLanguageServer(SOptions options) : m_options(std::move(options)) {}

CLanguageServer::~CLanguageServer()
{
    // Open requests are answered as failed here, so whatever their handlers refer to must still be
    // alive.
    Stop();
}

bool CLanguageServer::EnsureStarted()
{
    if (m_client && m_process.IsRunning())
        return true;
    if (m_client)
        Lost();
    if (m_starts >= kMaxStarts)
        return false;
    // Counted before the attempt, so a program that cannot be started uses up the limit too: after
    // three failures the fourth call returns false without trying.
    ++m_starts;
    if (!m_process.Start(m_options.program, m_options.arguments))
        return false;
    m_client = std::make_unique<CLspClient>([this](std::string_view bytes) { m_process.Write(bytes); });
    m_ready = false;
    m_documents.clear();
    // From here on all but urgent messages queue. The initialize request below is urgent, or it
    // would wait for its own answer.
    m_client->Hold();
    CJson fallback = CJson::Array();
    for (const std::string& flag : m_options.fallbackFlags)
        fallback.Append(flag);
    CJson capabilities = CJson::Object({
        {"textDocument",
         CJson::Object({
             {"completion", CJson::Object({{"completionItem", CJson::Object({{"snippetSupport", false}})}})},
             {"hover", CJson::Object({{"contentFormat", CJson::Array({"plaintext"})}})},
             {"documentSymbol", CJson::Object({{"hierarchicalDocumentSymbolSupport", true}})},
             {"signatureHelp",
              CJson::Object({{"signatureInformation",
                              CJson::Object({{"parameterInformation",
                                              CJson::Object({{"labelOffsetSupport", true}})}})}})},
         })},
        // Columns in UTF-16 units, the protocol's own; LspPositions converts.
        {"offsetEncoding", CJson::Array({"utf-16"})},
    });
    CJson params = CJson::Object({{"processId", int(getpid())}, {"rootUri", CJson()}});
    params.Set("capabilities", std::move(capabilities));
    params.Set("initializationOptions", CJson::Object({{"fallbackFlags", fallback}}));
    m_client->Request(
        "initialize", std::move(params),
        [this](const SLspResponse& response) {
            // FailAll also leads here, with ok false, when the server goes away before it
            // answered; m_ready then stays false.
            if (!response.ok || !m_client)
                return;
            m_ready = true;
            // The notification leads the messages that waited for it.
            m_client->Notify("initialized", CJson::Object(), true);
            m_client->Release();
        },
        true);
    // True means started, not ready: callers may send at once because the hold keeps their
    // messages in order.
    return true;
}

void CLanguageServer::Stop()
{
    if (m_client && m_process.IsRunning()) {
        // A polite end; the process is stopped either way.
        m_client->Request("shutdown", CJson(), nullptr, true);
        // Both messages are urgent so that they go out even when the server has not yet answered
        // initialize.
        m_client->Notify("exit", CJson(), true);
        m_process.WriteSome();
    }
    m_process.Stop();
    if (m_client)
        m_client->FailAll("stopped");
    m_client.reset();
    m_ready = false;
    m_documents.clear();
}

void CLanguageServer::Lost()
{
    m_process.Stop();
    // Moved out before the handlers run: one that makes a new request finds m_client empty and
    // starts a fresh server, while the old client lives on in this local.
    std::unique_ptr<CLspClient> client = std::move(m_client);
    m_ready = false;
    m_documents.clear();
    if (client)
        client->FailAll("the language server ended");
    if (onServerLost)
        onServerLost();
}

CJson CLanguageServer::TextDocument(const std::string& uri)
{
    return CJson::Object({{"uri", uri}});
}

CJson CLanguageServer::PositionParams(const std::string& uri, SLspPosition at)
{
    CJson params = CJson::Object();
    params.Set("textDocument", TextDocument(uri));
    params.Set("position", CJson::Object({{"line", at.line}, {"character", at.character}}));
    return params;
}

// Joins the lines with a newline between them and none after the last, then compares a hash of the
// result with the one last sent. The document is opened, replaced as a whole or, when the hash is
// the same, left alone.
void CLanguageServer::SyncDocument(const std::string& uri, std::span<const std::string_view> lines)
{
    if (!EnsureStarted())
        return;
    std::string text;
    size_t total = 0;
    for (const std::string_view line : lines)
        total += line.size() + 1;
    text.reserve(total);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            text += '\n';
        text += TextForServer(lines[i]);
    }
    const size_t hash = std::hash<std::string>()(text);
    auto found = m_documents.find(uri);
    if (found == m_documents.end()) {
        // The map is emptied with each server, so after a restart a document is opened again here,
        // from version 1.
        m_documents[uri] = {1, hash};
        CJson document = CJson::Object({{"uri", uri}, {"languageId", "c"}, {"version", 1}});
        document.Set("text", std::move(text));
        m_client->Notify("textDocument/didOpen", CJson::Object({{"textDocument", document}}));
        return;
    }
    if (found->second.hash == hash)
        return;
    found->second.hash = hash;
    // Versions have to rise with each change: opened as 1, the first edit goes out as 2.
    const int version = ++found->second.version;
    CJson params = CJson::Object({{"textDocument", CJson::Object({{"uri", uri}, {"version", version}})}});
    params.Set("contentChanges", CJson::Array({CJson::Object({{"text", std::move(text)}})}));
    m_client->Notify("textDocument/didChange", std::move(params));
}

void CLanguageServer::CloseDocument(const std::string& uri)
{
    // A document this server was not given sends nothing, and no server is started just to close
    // one. With the entry erased, a later SyncDocument opens it again.
    if (!m_client || m_documents.erase(uri) == 0)
        return;
    m_client->Notify("textDocument/didClose", CJson::Object({{"textDocument", TextDocument(uri)}}));
}

// As in the other requests below, the id comes from m_client, which counts from 1, so 0 is free to
// mean that done has already run. Before the server is ready the request queues behind the didOpen
// sent earlier.
int CLanguageServer::RequestCompletion(const std::string& uri, SLspPosition at,
                                       std::function<void(bool, std::vector<SCompletionItem>)> done)
{
    if (!EnsureStarted()) {
        done(false, {});
        return 0;
    }
    return m_client->Request("textDocument/completion", PositionParams(uri, at), [done](const SLspResponse& r) {
        done(r.ok, r.ok ? ParseCompletionResult(r.result) : std::vector<SCompletionItem>());
    });
}

int CLanguageServer::RequestSignatureHelp(const std::string& uri, SLspPosition at,
                                          std::function<void(bool, std::optional<SSignature>)> done)
{
    if (!EnsureStarted()) {
        done(false, std::nullopt);
        return 0;
    }
    return m_client->Request("textDocument/signatureHelp", PositionParams(uri, at), [done](const SLspResponse& r) {
        done(r.ok, r.ok ? ParseSignatureHelp(r.result) : std::nullopt);
    });
}

int CLanguageServer::RequestDefinition(const std::string& uri, SLspPosition at,
                                       std::function<void(bool, std::optional<SLspLocation>)> done)
{
    if (!EnsureStarted()) {
        done(false, std::nullopt);
        return 0;
    }
    return m_client->Request("textDocument/definition", PositionParams(uri, at), [done](const SLspResponse& r) {
        done(r.ok, r.ok ? ParseDefinition(r.result) : std::nullopt);
    });
}

int CLanguageServer::RequestHover(const std::string& uri, SLspPosition at, std::function<void(bool, std::string)> done)
{
    if (!EnsureStarted()) {
        done(false, {});
        return 0;
    }
    return m_client->Request("textDocument/hover", PositionParams(uri, at), [done](const SLspResponse& r) {
        done(r.ok, r.ok ? ParseHover(r.result) : std::string());
    });
}

int CLanguageServer::RequestOutline(const std::string& uri, std::function<void(bool, std::vector<SOutlineItem>)> done)
{
    if (!EnsureStarted()) {
        done(false, {});
        return 0;
    }
    return m_client->Request("textDocument/documentSymbol", CJson::Object({{"textDocument", TextDocument(uri)}}),
                             [done](const SLspResponse& r) {
                                 done(r.ok, r.ok ? ParseDocumentSymbols(r.result) : std::vector<SOutlineItem>());
                             });
}

// An id is good only for the client that gave it, as the next client counts from 1 again.
void CLanguageServer::Cancel(int id)
{
    if (m_client && id > 0)
        m_client->Cancel(id);
}

void CLanguageServer::OnReadable()
{
    if (!m_client)
        return;
    std::string bytes;
    // The bytes are handled before open is looked at, so the last answers of a server that ends
    // still reach their handlers.
    const bool open = m_process.ReadSome(bytes);
    if (!bytes.empty() && !m_client->Receive(bytes)) {
        Lost(); // garbage: the stream cannot be trusted any more
        return;
    }
    if (!open)
        Lost();
}

void CLanguageServer::OnWritable()
{
    if (m_client && !m_process.WriteSome())
        Lost();
}

void CLanguageServer::Pump(int timeoutMs)
{
    if (!m_client)
        return;
    const std::string bytes = m_process.Pump(timeoutMs);
    if (!bytes.empty() && !m_client->Receive(bytes)) {
        Lost();
        return;
    }
    // Asked after the bytes were handled, so that Lost fails only what they did not answer.
    if (m_client && !m_process.IsRunning())
        Lost();
}
