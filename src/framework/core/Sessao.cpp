/*
 * Keeps one session for the process and hands out its borrowed services by reference. A missing
 * connection or dialog service raises nException, while missing progress falls back to a shared
 * object that does nothing, so long work can report without checking.
 */
#include "core/Sessao.h"

#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/Progress.h"

namespace {
class ProgressoSilencioso final : public Progress {
public:
    void iniciar(const QString&, int) override {}
    void avancar(int) override {}
    void setTexto(const QString&) override {}
    void setTextoParcial(const QString&) override {}
    void finalizar() override {}
};
}  // namespace

Sessao& Sessao::atual() {
    static Sessao s;
    return s;
}

// Only the pointers are dropped; setConexao and setDialogs must run again before nDMConexao and
// dialogs stop throwing.
void Sessao::reiniciar() { *this = Sessao(); }

Connection& Sessao::nDMConexao() const {
    if (!m_conexao)
        throw nException(QStringLiteral("Não há conexão com o banco de dados."));
    return *m_conexao;
}

int Sessao::ExternalVarInt(const QString& nome) const {
    bool ok = false;
    const int v = ExternalVar(nome).trimmed().toInt(&ok);
    return ok ? v : 0;
}

Dialogs& Sessao::dialogs() const {
    if (!m_dialogs)
        throw nException(QStringLiteral("Nenhum serviço de diálogo foi configurado para a sessão."));
    return *m_dialogs;
}

Progress& Sessao::progress() const {
    static ProgressoSilencioso silencioso;
    return m_progress ? *m_progress : silencioso;
}
