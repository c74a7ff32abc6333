/*
 * Saves the query built on the generator form as one table row, and turns the stored rows back
 * into menu actions. The form's handlers lead either to a preview of the SQL or to the process
 * run, where ValidarDado checks the name and test-builds the statement and Executar inserts the
 * row. AntesConfigurar must have received the matching form first, because both paths take the
 * query from it. Rows are tied to their generator by class name, so listing, checking and saving
 * all have to derive that name the same way.
 */
#include "consulta/DPConfiguradorConsultaPersonalizada.h"

#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Valores.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "menu/Menu.h"
#include "process/EnParam.h"

#include <QDateTime>
#include <QJsonDocument>

namespace {
const QString kNome = QStringLiteral("pNomeConsulta");

// Reads the row the dataset stands on, so the caller positions it first.
TnConsultaGravada gravada(const SQLDataSet& ds) {
    TnConsultaGravada g;
    g.codigo = ds.Value(QStringLiteral("CODIGOCONSULTA")).toLongLong();
    g.nome = ds.Value(QStringLiteral("NOME")).toString();
    g.classeConfigurador = ds.Value(QStringLiteral("CLASSECONFIGURADOR")).toString();
    g.tipoAction = ds.Value(QStringLiteral("TIPOACAO")).toInt();
    // Text that doesn't parse as a JSON object gives an empty definition here, not an error.
    g.definicao = QJsonDocument::fromJson(ds.Value(QStringLiteral("DEFINICAO")).toString().toUtf8()).object();
    return g;
}

// Formats for reading only; the statement itself binds the raw values. A date of 5 March 2024
// reads 05/03/2024 and the text Bem reads 'Bem', so text can be told from a number.
QString textoValor(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.metaType().id() == QMetaType::QString)
        return u'\'' + v.toString() + u'\'';
    return v.toString();
}
}  // namespace

// The code goes into the component name to keep actions distinct: query 12 becomes
// actConsultaPersonalizada12.
TnActionConsultaPersonalizada::TnActionConsultaPersonalizada(qint64 codigo)
    : TnAction(QStringLiteral("TnDPConsultaPersonalizada")), codigoConsulta(codigo) {
    name = QStringLiteral("actConsultaPersonalizada%1").arg(codigo);
}

namespace ConsultasPersonalizadas {

QString Categoria() { return QStringLiteral("Consultas\\001 Consultas Personalizadas"); }

// Class names match without regard to case, and a class with no saved queries gives an empty list.
// GerarPrincAction numbers its menu entries from the name order set here.
QList<TnConsultaGravada> Listar(const QString& classeConfigurador) {
    const auto ds = ConexaoSessao().ExecutarSQL(
        QStringLiteral("SELECT CODIGOCONSULTA, NOME, CLASSECONFIGURADOR, TIPOACAO, DEFINICAO FROM RUK_CONSULTAPERSONALIZADA "
                       "WHERE UPPER(CLASSECONFIGURADOR) = UPPER(:pClasse) ORDER BY NOME"),
        {{QStringLiteral("pClasse"), classeConfigurador}});
    QList<TnConsultaGravada> out;
    for (ds->First(); !ds->Eof(); ds->Next())
        out << gravada(*ds);
    return out;
}

TnConsultaGravada Ler(qint64 codigo) {
    const auto ds = ConexaoSessao().ExecutarSQL(
        QStringLiteral("SELECT CODIGOCONSULTA, NOME, CLASSECONFIGURADOR, TIPOACAO, DEFINICAO FROM RUK_CONSULTAPERSONALIZADA "
                       "WHERE CODIGOCONSULTA = :pCodigo"),
        {{QStringLiteral("pCodigo"), ValorGrande(codigo)}});
    // A menu built earlier can still offer a query whose row has since been deleted, so an empty
    // result is reported to the user by code.
    if (ds->IsEmpty())
        throw nException(QStringLiteral("A consulta personalizada %1 não existe mais.").arg(codigo));
    ds->First();
    return gravada(*ds);
}

}  // namespace ConsultasPersonalizadas

TnDPConfiguradorConsultaPersonalizada::TnDPConfiguradorConsultaPersonalizada(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Gerador de Consultas");
    TnkxParamItem& nome = p.Add(kNome, QStringLiteral("Nome da Consulta"));
    nome.requerido = true;
    nome.lembrar = false;
    SetProcessoGravacao(true);
    // Default builder. The factory member holds one function, so a later SetClasseConstrutor call
    // from a derived module replaces this one.
    SetClasseConstrutor<TnConstrutorConsultaPersonalizada>();
}

TnDPConfiguradorConsultaPersonalizada::~TnDPConfiguradorConsultaPersonalizada() = default;

void TnDPConfiguradorConsultaPersonalizada::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    Q_UNUSED(modulos);
    QList<TnConsultaGravada> lista;
    try {
        // Uses the registered class name, or the C++ class name when none was set. ValidarDado and
        // Executar repeat this expression; if one of them differed, queries would be saved under a
        // class that isn't listed here.
        lista = ConsultasPersonalizadas::Listar(nomeClasse().isEmpty() ? QString::fromLatin1(metaObject()->className()) : nomeClasse());
    } catch (const nException&) {
        return;  // no database, or one not converted yet: nothing saved
    }
    int indice = 1;
    for (const TnConsultaGravada& g : lista) {
        auto a = std::make_unique<TnActionConsultaPersonalizada>(g.codigo);
        a->category = ConsultasPersonalizadas::Categoria();
        a->caption = g.nome;
        a->hint = QStringLiteral("Consulta personalizada %1").arg(g.nome);
        a->onExecute = handler;
        a->index = indice++;
        a->tipoAcao = g.tipoAction;
        a->modulo = Sessao::atual().nDMPersonalizacao().moduloAtual;
        // The list takes ownership, so the action has to be fully filled in before this line; the
        // pointer is empty afterwards.
        actions.Add(std::move(a));
    }
}

void TnDPConfiguradorConsultaPersonalizada::AntesConfigurar(TnFrmVisual* form) {
    TnDMPowerParam::AntesConfigurar(form);
    auto* f = qobject_cast<TnFrmConfiguradorConsultaPersonalizada*>(form);
    // With any other form type m_form isn't set, and the preview and the validation then raise an
    // exception.
    if (!f)
        return;
    m_form = f;
    f->modulo = this;
    // Both handlers capture this process and may be called only while it lives. Saving goes
    // through Processar, not straight to Executar, so that it is an ordinary run of the process.
    f->ActMostrarSQL = [this] { ActMostrarSQLExecute(); };
    f->ActGravar = [this] { Processar(); };
}

void TnDPConfiguradorConsultaPersonalizada::DepoisConfigurar(TnFrmVisual* form) { TnDMPowerParam::DepoisConfigurar(form); }

// Gives a new builder on each call, working on the caller's query and this process's parameters,
// both passed as plain pointers that must outlive it.
std::unique_ptr<TnConstrutorConsultaPersonalizada> TnDPConfiguradorConsultaPersonalizada::CriarConstrutor(TnConsultaPersonalizada* consulta) {
    return m_fabrica(consulta, nkxPowerParam());
}

void TnDPConfiguradorConsultaPersonalizada::ActMostrarSQLExecute() {
    if (!m_form)
        throw nException(QStringLiteral("O gerador de consultas não tem formulário."));
    // The builder is a temporary that is gone after this statement; only the returned SQL and
    // parameters are used below.
    const TnSqlConsulta s = CriarConstrutor(&m_form->Consulta())->Montar(TnTipoJoin::Configuracao);
    QString texto = s.sql;
    const QStringList nomes = s.params.names();
    const QVariantList valores = s.params.values();
    // Names and values are paired by position, one line each, for example ":p1 = 05/03/2024" under
    // the SQL.
    for (int i = 0; i < nomes.size() && i < valores.size(); ++i)
        texto += QStringLiteral("\n:%1 = %2").arg(nomes.at(i), textoValor(valores.at(i)));
    m_form->SetSQL(texto);
}

void TnDPConfiguradorConsultaPersonalizada::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    if (!m_form)
        throw nException(QStringLiteral("O gerador de consultas não tem formulário."));
    // Trimmed just as in Executar, so the name checked is the name stored.
    const QString nome = Param(kNome).AsString().trimmed();
    // 100 is the width of the NOME column; a name of exactly 100 characters passes.
    if (nome.size() > 100)
        throw EnParam(Param(kNome), QStringLiteral("O nome da consulta tem mais de 100 caracteres."));
    // The comparison ignores case, so "bens" is refused when "Bens" exists. The error is tied to
    // the name parameter and quotes the stored spelling.
    for (const TnConsultaGravada& g :
         ConsultasPersonalizadas::Listar(nomeClasse().isEmpty() ? QString::fromLatin1(metaObject()->className()) : nomeClasse()))
        if (g.nome.compare(nome, Qt::CaseInsensitive) == 0)
            throw EnParam(Param(kNome), QStringLiteral("Já existe uma consulta com o nome \"%1\".").arg(g.nome));
    // What would be saved must build.
    CriarConstrutor(&m_form->Consulta())->Montar(TnTipoJoin::Configuracao);
}

// Needs the form that ValidarDado insists on, since m_form is dereferenced for the action type and
// the definition.
void TnDPConfiguradorConsultaPersonalizada::Executar() {
    TnDMPowerParam::Executar();
    Connection& c = conexao();
    const QString nome = Param(kNome).AsString().trimmed();
    const QString classe = nomeClasse().isEmpty() ? QString::fromLatin1(metaObject()->className()) : nomeClasse();
    Transacao t(c);
    // The code comes from the generator before the insert, so it is known here without reading the
    // row back.
    const qint64 codigo = c.PegarProximaSequence(QStringLiteral("GEN_CODIGOCONSULTAPERSONALIZADA"));
    c.ExecutarSQLDireto(
        QStringLiteral("INSERT INTO RUK_CONSULTAPERSONALIZADA (CODIGOCONSULTA, CLASSECONFIGURADOR, TIPOACAO, NOME, DEFINICAO, "
                       "CODIGOUSUARIO, DATAHORAUSUARIO) VALUES (:pCodigo, :pClasse, :pTipo, :pNome, :pDefinicao, :pUsuario, :pDataHora)"),
        {{QStringLiteral("pCodigo"), ValorGrande(codigo)},
         {QStringLiteral("pClasse"), classe},
         {QStringLiteral("pTipo"), m_form->TipoAction()},
         {QStringLiteral("pNome"), nome},
         {QStringLiteral("pDefinicao"), QString::fromUtf8(QJsonDocument(m_form->Consulta().ParaJson()).toJson(QJsonDocument::Compact))},
         {QStringLiteral("pUsuario"), Sessao::atual().usuario().codigo},
         {QStringLiteral("pDataHora"), QDateTime::currentDateTime()}});
    t.commit();
    // Set only after the commit, as are the message and the menu notice: if the insert throws,
    // CodigoGravado keeps its earlier value and the menus aren't told of a query that wasn't
    // stored.
    m_codigoGravado = codigo;
    MsgTree(TipoMsg::Sucesso, QStringLiteral("Consulta \"%1\" gravada.").arg(nome));
    Menu::AvisarMenuMudou();
}
