/*
 * Runs a process from its parameters to its messages. A run clears the message tree and list,
 * checks the parameters and only then calls the virtual Executar; errors become lines in the tree,
 * and the result is read back from there through TemErro. Around Executar, small scope objects
 * redirect the shared message channel and, for a writing process, undo transaction levels left
 * open. Parameter values are kept per user and class in RUK_PARAMUSUARIO, written after validation
 * and read back when the screen opens. The tabbed variant adds change marks, which a successful
 * save or cancel clears.
 */
#include "process/DMPower.h"

#include "forms/FrameResultado.h"

#include "core/Exceptions.h"
#include "db/Connection.h"
#include "db/ErrosBanco.h"
#include "db/Schema.h"
#include "process/ChecagemParametros.h"
#include "db/TravaEmpresa.h"
#include "process/EnParam.h"
#include "process/FraProgresso.h"
#include "session/Usuarios.h"

#include <optional>

namespace {

// The SQL statements further down spell this name out, so a rename must reach them too.
const QString kTabelaParams = QStringLiteral("RUK_PARAMUSUARIO");

// One row per user, class and alias. SalvarParams stores the alias in upper case, so two aliases
// differing only by case would collide on the key.
const SchemaRegistrar registrarParams([](Schema& s) {
    s.tabela(kTabelaParams)
        .col(QStringLiteral("CODIGOUSUARIO"), TipoColuna::Integer)
        .notNull()
        .col(QStringLiteral("CLASSE"), TipoColuna::Varchar, 100)
        .notNull()
        .col(QStringLiteral("ALIAS"), TipoColuna::Varchar, 60)
        .notNull()
        .col(QStringLiteral("VALOR"), TipoColuna::Memo)
        .chave({QStringLiteral("CODIGOUSUARIO"), QStringLiteral("CLASSE"), QStringLiteral("ALIAS")});
});

// While a run lasts, the base package's channel writes into this process's tree; then the
// previous binding comes back (a driver's run goes on after a driven one).
class LigacaoControleMensagem {
public:
    // The previous tree is captured in the initializer, before the body replaces it; bindings
    // therefore nest, each restoring the one it found.
    explicit LigacaoControleMensagem(const std::shared_ptr<TnMsgTreeLista>& tree) : m_anterior(ControleMensagem().FraListaMensagemTree()) {
        ControleMensagem().SetFraListaMensagemTree(tree);
    }
    ~LigacaoControleMensagem() { ControleMensagem().SetFraListaMensagemTree(m_anterior); }

private:
    std::shared_ptr<TnMsgTreeLista> m_anterior;
};

// A writing process's guard: undoes the levels Executar left open.
class GuardaTransacao {
public:
    // Remembers the level open at the start, so levels opened by a driver stay untouched: with 1
    // at the start and 3 after Executar, RollBack is called until the depth is 1 again. A null
    // connection turns the guard off.
    explicit GuardaTransacao(Connection* conn) : m_conn(conn), m_nivel(conn ? conn->transactionDepth() : 0) {}
    // Covers exits that Processar does not catch, such as exceptions outside nException; after an
    // explicit desfazer that reached the starting level it finds nothing to do.
    ~GuardaTransacao() { desfazer(); }
    bool desfazer() {
        if (!m_conn)
            return false;
        // Tells the caller that a level was found open, even if its RollBack then failed.
        bool havia = false;
        while (m_conn->transactionDepth() > m_nivel) {
            havia = true;
            try {
                m_conn->RollBack();
            } catch (const nException&) {
                break;  // the connection is gone; nothing more can be undone from here
            }
        }
        return havia;
    }

private:
    Connection* m_conn;
    int m_nivel;
};

// The company a writing process writes for: its company parameter, else the session's.
int empresaDaGravacao(const TnkxPowerParam& params) {
    // toInt gives 0 for empty text or anything but a single number, so " 12 " selects company 12
    // while "" or "1;3" falls through to the session's.
    if (const TnkxParamItem* item = params.FindParam(QStringLiteral("pCodigoEmpresa")))
        if (const int e = item->AsString().trimmed().toInt(); e > 0)
            return e;
    return Sessao::atual().codigoEmpresa();
}

}  // namespace

// ---------------------------------------------------------------- TnDMPower

TnDMPower::TnDMPower(QObject* owner) : TnDM(owner), m_tree(std::make_shared<TnMsgTreeLista>()) {}

TnDMPower::~TnDMPower() = default;

TnMsgNode* TnDMPower::MsgTree(int tipo, const QString& texto, TnMsgNode* pai) { return m_tree->Add(tipo, texto, pai); }

// A null argument becomes a fresh tree: m_tree must never be null, since the other methods use it
// unchecked.
void TnDMPower::SetMsgTreeLista(std::shared_ptr<TnMsgTreeLista> tree) { m_tree = tree ? std::move(tree) : std::make_shared<TnMsgTreeLista>(); }

// Empties the tree in place, so when it is shared with a driver the driver's lines go too.
void TnDMPower::LimparMensagens() {
    m_tree->Limpar();
    m_lista.Limpar();
}

QObject* TnDMPower::AddDataSet(QObject* dataSet, const QString& nome) {
    Q_ASSERT(dataSet);
    dataSet->setObjectName(nome);
    dataSet->setParent(this);
    return dataSet;
}

// Looks at direct children only; if two share a name, the one added first is returned.
QObject* TnDMPower::DataSet(const QString& nome) const {
    for (QObject* c : children())
        if (c->objectName().compare(nome, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

QString TnDMPower::TempoFinal() const {
    // Whole seconds, fractions dropped: 3725400 ms gives 3725 s, shown as "01:02:05". From 100
    // hours on, the first field simply grows wider.
    const qint64 s = m_tempo.isValid() ? m_tempo.elapsed() / 1000 : 0;
    return QStringLiteral("%1:%2:%3").arg(s / 3600, 2, 10, QChar(u'0')).arg((s / 60) % 60, 2, 10, QChar(u'0')).arg(s % 60, 2, 10, QChar(u'0'));
}

TnFraProgresso* TnDMPower::CriarProgresso() { return new TnFraProgresso(this); }

// ---------------------------------------------------------------- TnDMPowerParam

TnDMPowerParam::TnDMPowerParam(QObject* owner) : TnDMPower(owner), m_params(new TnkxPowerParam(this)) {
    // The lambdas call the virtual hooks, so a derived process reacts to changes just by
    // overriding them.
    m_params->OnParamChange = [this](TnkxPowerParam& s, TnkxParamItem& i) { nkxPowerParamParamChange(s, i); };
    m_params->OnParamExit = [this](TnkxPowerParam& s, TnkxParamItem& i) { nkxPowerParamParamExit(s, i); };
}

TnDMPowerParam::~TnDMPowerParam() {
    // The events call virtual hooks of a class already being destroyed.
    m_params->OnParamChange = nullptr;
    m_params->OnParamExit = nullptr;
}

void TnDMPowerParam::ValidarDado() {
    for (TnkxParamItem* item : m_params->ItensOrdenados()) {
        // Hidden and disabled items are exempt even when required, as the user could not fill them
        // in. The first empty one in display order ends the check, and its EnParam carries the
        // alias that Processar keeps for AliasErro.
        if (item->Oculto() || !item->Habilitado() || !item->Requerido() || !item->Vazio())
            continue;
        throw EnParam(*item, QStringLiteral("O parâmetro \"%1\" é obrigatório.").arg(item->Rotulo()));
    }
}

bool TnDMPowerParam::Processar() {
    // Must come first: TemErro below looks at the whole tree and list, so an error left from an
    // earlier run would stop this one.
    LimparMensagens();
    m_aliasErro.clear();
    const auto lembrarItem = [this](const nException& e) {
        if (auto* p = dynamic_cast<const EnParam*>(&e))
            m_aliasErro = p->alias();
    };
    // Bound before the checks, so that lines they send through the shared channel also land in
    // this tree.
    LigacaoControleMensagem ligacao(GetMsgTreeLista());
    try {
        // Whoever runs it (screen, job runner, another screen's action), a write needs its right.
        if (ProcessoGravacao())
            Direitos::VerificarDireitoDaClasse(*this, AcaoDoDireito(), m_params->caption);
        ChecagemParametros::Checar(*m_params, sessao().conexao(), sessao().codigoEmpresa(), sessao().codigoEstab());
        ValidarDado();
    } catch (const EAbort&) {
        return false;
    } catch (const nException& e) {
        lembrarItem(e);
        MsgTree(TipoMsg::Erro, e.message());
        return false;
    }
    // ValidarDado may refuse by writing an error line instead of throwing; this stops the run in
    // that case.
    if (TemErro())
        return false;

    // Saved before Executar, so the values are kept even if the run fails. Failing to save is only
    // a warning and does not stop the process.
    if (TemTela()) {
        try {
            SalvarParams();
        } catch (const nException& e) {
            MsgTree(TipoMsg::Aviso, QStringLiteral("Não foi possível guardar os parâmetros: ") + e.message());
        }
    }

    // Created after SalvarParams has finished its own transaction, so the level recorded is the
    // one Executar starts from. A process that does not write passes null and is not guarded.
    GuardaTransacao guarda(ProcessoGravacao() ? sessao().conexao() : nullptr);
    // Declared outside the try so that it still exists while the handlers below roll back.
    std::optional<GravacaoDaEmpresa> trava;
    try {
        if (ProcessoGravacao() && sessao().conexao())
            trava.emplace(*sessao().conexao(), empresaDaGravacao(*m_params));
        Executar();
        // A normal return with a level still open counts as a failure: the error line makes the
        // final TemErro true and Processar returns false.
        if (guarda.desfazer())
            MsgTree(TipoMsg::Erro, QStringLiteral("O processo terminou com uma transação aberta; as alterações foram desfeitas."));
    } catch (const EAbort&) {
        guarda.desfazer();
        return false;
    } catch (const nException& e) {
        // The rollback comes before the messages are built, so no change stays pending while the
        // error is reported.
        guarda.desfazer();
        lembrarItem(e);
        TnMsgNode* linha = MsgTree(TipoMsg::Erro, e.message());
        if (const QString d = detalheDoErro(e); !d.isEmpty())
            MsgTree(TipoMsg::Informacao, QStringLiteral("Detalhe: ") + d, linha);
    }
    // Also false when Executar wrote an error line itself and returned normally.
    return !TemErro();
}

void TnDMPowerParam::AbrirTela() {
    // The order matters: the session's company and establishment are applied after the remembered
    // values, which would otherwise overwrite them with those of an earlier session.
    SetTemTela(true);
    CarregarParams();
    PreencherEmpresaSessao();
}

void TnDMPowerParam::PreencherEmpresaSessao(const QStringList& exceto) {
    m_params->PreencherEmpresa(sessao().codigoEmpresaAtiva(), sessao().codigoEstab(), exceto);
}

QString TnDMPowerParam::ClasseParams() const {
    // Without a registry name the Qt class name is used; a subclass lacking Q_OBJECT reports its
    // base's name and would share the base's saved rows.
    const QString nome = nomeClasse().isEmpty() ? QString::fromLatin1(metaObject()->className()) : nomeClasse();
    return nome.toUpper();
}

void TnDMPowerParam::SalvarParams() {
    Connection* conn = sessao().conexao();
    if (!conn)
        return;
    const int usuario = sessao().usuario().codigo;
    const QString classe = ClasseParams();
    // The delete and the inserts share one transaction, committed after the last insert. Since all
    // old rows go first, an item that has since become hidden or lost lembrar also loses its
    // stored value.
    Transacao tx(*conn);
    conn->ExecutarSQLDireto(QStringLiteral("DELETE FROM RUK_PARAMUSUARIO WHERE CODIGOUSUARIO = :pUsuario AND CLASSE = :pClasse"),
                            {{QStringLiteral("pUsuario"), usuario}, {QStringLiteral("pClasse"), classe}});
    for (TnkxParamItem* item : m_params->ItensOrdenados()) {
        if (item->Oculto() || !item->lembrar)
            continue;
        conn->ExecutarSQLDireto(QStringLiteral("INSERT INTO RUK_PARAMUSUARIO (CODIGOUSUARIO, CLASSE, ALIAS, VALOR) "
                                               "VALUES (:pUsuario, :pClasse, :pAlias, :pValor)"),
                                {{QStringLiteral("pUsuario"), usuario},
                                 {QStringLiteral("pClasse"), classe},
                                 {QStringLiteral("pAlias"), item->alias().toUpper()},
                                 {QStringLiteral("pValor"), item->AsString()}});
    }
    tx.commit();
}

void TnDMPowerParam::CarregarParams() {
    Connection* conn = sessao().conexao();
    if (!conn)
        return;
    const auto ds = conn->ExecutarSQL(
        QStringLiteral("SELECT ALIAS, VALOR FROM RUK_PARAMUSUARIO WHERE CODIGOUSUARIO = :pUsuario AND CLASSE = :pClasse"),
        {{QStringLiteral("pUsuario"), sessao().usuario().codigo}, {QStringLiteral("pClasse"), ClasseParams()}});
    for (ds->First(); !ds->Eof(); ds->Next()) {
        TnkxParamItem* item = m_params->FindParam(ds->Value(0).toString());
        // Rows whose alias no longer exists, or whose item is now hidden or not remembered, are
        // skipped, so leftovers from an older parameter set do no harm.
        if (item && !item->Oculto() && item->lembrar)
            item->SetAsString(ds->Value(1).toString());
    }
}

void TnDMPowerParam::LimparParamsINI() {
    Connection* conn = sessao().conexao();
    if (!conn)
        return;
    // Only the stored rows go; the items keep their current values unless an override blanks them.
    conn->ExecutarSQLDireto(QStringLiteral("DELETE FROM RUK_PARAMUSUARIO WHERE CODIGOUSUARIO = :pUsuario AND CLASSE = :pClasse"),
                            {{QStringLiteral("pUsuario"), sessao().usuario().codigo}, {QStringLiteral("pClasse"), ClasseParams()}});
}

// ---------------------------------------------------------------- TnDMPowerParamTab

int TnDMPowerParamTab::CriarTab(const QString& caption) {
    m_tabs.append({caption, false, {}});
    // Tabs are only ever appended, so an index handed out here stays valid.
    return int(m_tabs.size()) - 1;
}

void TnDMPowerParamTab::SetFrameTab(int tab, TnFrameResultado* frame) {
    if (tab >= 0 && tab < m_tabs.size())
        m_tabs[tab].frame = frame;
}

TnFrameResultado* TnDMPowerParamTab::FrameTab(int tab) const {
    // The tab does not own its frame: once the frame is destroyed the QPointer is null, and the
    // result is nullptr, as for an unknown index.
    return tab >= 0 && tab < m_tabs.size() ? qobject_cast<TnFrameResultado*>(m_tabs.at(tab).frame.data()) : nullptr;
}

void TnDMPowerParamTab::SetTabAlterado(int tab, bool a) {
    if (tab >= 0 && tab < m_tabs.size())
        m_tabs[tab].alterado = a;
}

bool TnDMPowerParamTab::TemAlteracao() const {
    if (m_temAlteracao)
        return true;
    for (const Tab& t : m_tabs)
        if (t.alterado)
            return true;
    return false;
}

bool TnDMPowerParamTab::acionar(bool habilitada, void (TnDMPowerParamTab::*handler)()) {
    if (!habilitada)
        return false;
    // The member pointer names a virtual method, so the derived override runs.
    try {
        (this->*handler)();
    } catch (const EAbort&) {
        return false;
    } catch (const nException& e) {
        MsgTree(TipoMsg::Erro, e.message());
        return false;
    }
    // Reached only when the handler did not throw, so after a failure the marks remain and
    // TemAlteracao still reports the pending edits. A handler that merely writes an error line
    // counts as success.
    m_temAlteracao = false;
    for (Tab& t : m_tabs)
        t.alterado = false;
    return true;
}

bool TnDMPowerParamTab::Gravar() { return acionar(m_actionGravar, &TnDMPowerParamTab::actGravarExecute); }
bool TnDMPowerParamTab::Cancelar() { return acionar(m_actionCancelar, &TnDMPowerParamTab::actCancelarExecute); }

// ---------------------------------------------------------------- TnDMPowerParamcxGrid

TnDMPowerParamcxGrid::TnDMPowerParamcxGrid(QObject* owner) : TnDMPowerParamTab(owner) {
    nkxPowerParam()->AddAction(QStringLiteral("actConfigurarCxGrid"), [this] { ConfigurarCxGrid(); });
}
