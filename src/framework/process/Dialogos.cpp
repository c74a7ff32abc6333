/*
 * Answers a process's dialogs without a user, in two ways. The scripted dialogs record each
 * question and take the next reply from a queue, throwing PerguntaInesperada when the reply is
 * missing or of the wrong kind. The job runner's dialogs choose a button by rule and write the
 * question and answer into a message tree, while value prompts count as cancelled. The progress
 * classes likewise replace a visible bar, one by counting and the other by writing step texts to
 * an output.
 */
#include "process/Dialogos.h"

#include "data/ClientDataSet.h"

#include <cstdio>

namespace {
QString descrever(const PerguntaFeita& p) { return QStringLiteral("\"%1\" [%2]").arg(p.texto, p.botoes.join(QStringLiteral(" | "))); }
}  // namespace

// ---------------------------------------------------------------- scripted

DialogosRoteirizados& DialogosRoteirizados::Responder(const QString& caption) {
    // The caption is resolved only when the question comes, against that question's buttons,
    // ignoring case and outer spaces.
    m_respostas.push_back({Resposta::Caption, caption.trimmed(), -1, {}});
    return *this;
}

DialogosRoteirizados& DialogosRoteirizados::Responder(int botao) {
    // The index is not checked here; one outside the buttons makes nMessageDlg throw when it is
    // used.
    m_respostas.push_back({Resposta::Indice, {}, botao, {}});
    return *this;
}

DialogosRoteirizados& DialogosRoteirizados::ResponderEntrada(const QString& valor) {
    m_respostas.push_back({Resposta::Entrada, valor, -1, {}});
    return *this;
}

DialogosRoteirizados& DialogosRoteirizados::CancelarEntrada() {
    m_respostas.push_back({Resposta::Cancelar, {}, -1, {}});
    return *this;
}

DialogosRoteirizados& DialogosRoteirizados::ResponderGrade(std::function<bool(TnClientDataSet&)> editar) {
    m_respostas.push_back({Resposta::Grade, {}, -1, std::move(editar)});
    return *this;
}

bool DialogosRoteirizados::nDlgGrade(TnClientDataSet& dados, const QString& titulo, int, int) {
    PerguntaFeita p;
    p.chamada = PerguntaFeita::Grade;
    p.texto = titulo;
    p.titulo = titulo;
    m_perguntas.push_back(p);
    // The reply leaves the queue even if its kind turns out to be wrong.
    const Resposta r = proxima(p);
    if (r.tipo != Resposta::Grade)
        throw PerguntaInesperada(QStringLiteral("O roteiro não esperava a grade \"%1\".").arg(titulo));
    const bool ok = r.grade(dados);
    // If the callback leaves a row in edit, its result decides: true posts the row, false discards
    // it. Rows the callback already posted itself are not undone by returning false.
    if (dados.IsEditing()) {
        if (ok)
            dados.Post();
        else
            dados.Cancel();
    }
    m_perguntas.back().resposta = ok ? 1 : 0;
    return ok;
}

DialogosRoteirizados::Resposta DialogosRoteirizados::proxima(const PerguntaFeita& p) {
    // An exhausted script throws rather than picking a default, so an unplanned question cannot
    // pass unnoticed.
    if (m_respostas.empty())
        throw PerguntaInesperada(QStringLiteral("Pergunta sem resposta no roteiro: ") + descrever(p));
    // Copied before pop_front, which destroys the element that front refers to.
    Resposta r = m_respostas.front();
    m_respostas.pop_front();
    return r;
}

int DialogosRoteirizados::nMessageDlg(const QString& texto, TipoDialogo tipo, const QStringList& botoes, int botaoPadrao) {
    PerguntaFeita p;
    p.chamada = PerguntaFeita::MessageDlg;
    p.texto = texto;
    p.tipo = tipo;
    p.botoes = botoes;
    p.botaoPadrao = botaoPadrao;
    m_perguntas.push_back(p);  // recorded before answering, so a failing script still shows what was asked
    const Resposta r = proxima(p);
    int indice = -1;
    if (r.tipo == Resposta::Indice) {
        indice = r.indice;
    } else if (r.tipo == Resposta::Caption) {
        // The loop does not stop at a match, so if two buttons share a caption the later one is
        // chosen.
        for (int i = 0; i < botoes.size(); ++i)
            if (botoes.at(i).trimmed().compare(r.texto, Qt::CaseInsensitive) == 0)
                indice = i;
    } else {
        throw PerguntaInesperada(QStringLiteral("O roteiro esperava uma entrada de valor, veio a pergunta ") + descrever(p));
    }
    // Catches both a caption that matched no button, still -1, and a scripted index beyond the
    // last button.
    if (indice < 0 || indice >= botoes.size())
        throw PerguntaInesperada(QStringLiteral("A resposta do roteiro não é um botão da pergunta ") + descrever(p));
    m_perguntas.back().resposta = indice;
    return indice;
}

void DialogosRoteirizados::nShowMessage(const QString& texto) {
    PerguntaFeita p;
    p.chamada = PerguntaFeita::ShowMessage;
    p.texto = texto;
    p.tipo = TipoDialogo::Informacao;
    // A plain message needs no reply, so the script queue is not touched.
    m_perguntas.push_back(p);
}

void DialogosRoteirizados::nShowMessageTipo(const QString& texto, TipoDialogo tipo) {
    nShowMessage(texto);
    // Corrects the type that nShowMessage has just recorded as Informacao; it relies on that call
    // having appended the entry.
    m_perguntas.back().tipo = tipo;
}

bool DialogosRoteirizados::nInputQueryBox(const QString& dicionario, const QString& titulo, const QString& rotulo, const QString& dica,
                                          QString& valor) {
    PerguntaFeita p;
    p.chamada = PerguntaFeita::InputQuery;
    p.texto = rotulo;
    p.titulo = titulo;
    p.dicionario = dicionario;
    p.dica = dica;
    // Taken before the reply overwrites valor, so the record keeps what the user would have been
    // offered.
    p.valorInicial = valor;
    m_perguntas.push_back(p);
    const Resposta r = proxima(p);
    // On a scripted cancel valor keeps its initial content.
    if (r.tipo == Resposta::Cancelar)
        return false;
    if (r.tipo != Resposta::Entrada)
        throw PerguntaInesperada(QStringLiteral("O roteiro esperava uma pergunta com botões, veio a entrada \"%1\"").arg(rotulo));
    valor = r.texto;
    return true;
}

QStringList DialogosRoteirizados::mensagens() const {
    QStringList m;
    for (const auto& p : m_perguntas)
        if (p.chamada == PerguntaFeita::ShowMessage)
            m << p.texto;
    return m;
}

// ---------------------------------------------------------------- job runner

int DialogosExecutorJobs::RespostaAutomatica(const QStringList& botoes, int botaoPadrao) {
    static const QStringList afirmativas{QStringLiteral("Sim"), QStringLiteral("Ok"), QStringLiteral("Continuar"), QStringLiteral("Confirmar")};
    // The buttons lead the search, so the first affirmative button wins whatever its place in the
    // list above: "Não", "Ok", "Sim" gives 1. With no match the default is used if it is a valid
    // index, else 0; two buttons and a default of 5 give 0.
    for (int i = 0; i < botoes.size(); ++i)
        for (const QString& a : afirmativas)
            if (botoes.at(i).trimmed().compare(a, Qt::CaseInsensitive) == 0)
                return i;
    if (botoes.isEmpty())
        return 0;
    return botaoPadrao >= 0 && botaoPadrao < botoes.size() ? botaoPadrao : 0;
}

TnMsgNode* DialogosExecutorJobs::linha(int tipo, const QString& texto, TnMsgNode* pai) {
    // The tree is held weakly, so one that is gone or was never set falls back to the tree bound
    // to the shared channel. With neither, the text is dropped and the result is null, which
    // callers must allow for.
    std::shared_ptr<TnMsgTreeLista> tree = m_tree.lock();
    if (!tree)
        tree = ControleMensagem().FraListaMensagemTree();
    return tree ? tree->Add(tipo, texto, pai) : nullptr;
}

int DialogosExecutorJobs::nMessageDlg(const QString& texto, TipoDialogo tipo, const QStringList& botoes, int botaoPadrao) {
    const int resposta = RespostaAutomatica(botoes, botaoPadrao);
    // A question of type Erro leaves an error line, which makes a run using that tree fail even
    // though the question was answered. Every other type, warnings included, is logged as
    // information here.
    const int kind = tipo == TipoDialogo::Erro ? TipoMsg::Erro : TipoMsg::Informacao;
    TnMsgNode* node = linha(kind, texto);
    // The button check also protects botoes.at: without buttons the automatic answer is 0, which
    // is no valid index.
    if (node && !botoes.isEmpty())
        linha(TipoMsg::Nenhum, QStringLiteral("Resposta automática: ") + botoes.at(resposta).trimmed(), node);
    return resposta;
}

void DialogosExecutorJobs::nShowMessage(const QString& texto) { linha(TipoMsg::Informacao, texto); }

void DialogosExecutorJobs::nShowMessageTipo(const QString& texto, TipoDialogo tipo) {
    linha(tipo == TipoDialogo::Erro ? TipoMsg::Erro : tipo == TipoDialogo::Aviso ? TipoMsg::Aviso : TipoMsg::Informacao, texto);
}

bool DialogosExecutorJobs::nInputQueryBox(const QString&, const QString& titulo, const QString& rotulo, const QString&, QString&) {
    const QString nome = rotulo.isEmpty() ? titulo : rotulo;
    linha(TipoMsg::Aviso, QStringLiteral("Valor não informado no executor de jobs: ") + nome);
    // False means cancelled, and the caller's value is left unchanged; the warning names the
    // prompt by its label, or by the title if the label is empty.
    return false;
}

// ---------------------------------------------------------------- progress

void ProgressoContador::iniciar(const QString& texto, int total) {
    // Starts and texts accumulate across runs, while total and position begin again each time.
    ++m_inicios;
    m_total = total;
    m_posicao = 0;
    m_ativo = true;
    if (!texto.isEmpty())
        m_textos << texto;
}

ProgressoExecutorJobs::ProgressoExecutorJobs(bool porEtapa, Saida saida) : m_porEtapa(porEtapa), m_saida(std::move(saida)) {
    if (!m_saida)
        m_saida = [](const QString& l) {
            std::fputs((l + u'\n').toUtf8().constData(), stdout);
            // Flushed after each line so that progress appears at once even when the output is
            // piped and buffered.
            std::fflush(stdout);
        };
}

void ProgressoExecutorJobs::escrever(const QString& texto) {
    // Only an immediate repeat is dropped: "A", "A", "B", "A" writes A, B, A. Without porEtapa
    // nothing is written.
    if (!m_porEtapa || texto.isEmpty() || texto == m_ultimo)
        return;
    m_ultimo = texto;
    m_saida(texto);
}

void ProgressoExecutorJobs::iniciar(const QString& texto, int) { escrever(texto); }
void ProgressoExecutorJobs::setTexto(const QString& texto) { escrever(texto); }
