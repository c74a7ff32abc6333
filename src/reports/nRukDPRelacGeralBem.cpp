/*
 * Builds the general asset listing as one flat data set in which titles, asset rows and totals
 * already stand in printing order. ValidarDado turns the parameters into member values and filter
 * texts; Executar then queries the whole period, or one calendar month after another, and loads
 * the charges per allocation. GerarPeriodo binds the query's fields to m_f and walks the sorted
 * rows with GerarDetalhado or GerarSintetico, which compare each row with the FOld members to
 * close and open groups. The base has no allocation of its own, so its plan getters throw until a
 * variant overrides them.
 */
#include "reports/nRukDPRelacGeralBem.h"

#include "base/CodigosBem.h"
#include "data/CriarDataSet.h"
#include "reports/ParametrosRelacao.h"
#include "core/Exceptions.h"
#include "core/Utils.h"
#include "data/ClientDataSet.h"
#include "data/FieldMapper.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "db/SQLDataSet.h"
#include "fields/Definicao.h"
#include "menu/Action.h"
#include "process/FraProgresso.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

namespace {

const QString kCds = QStringLiteral("nClientDataSet");

// CHAPEIRA is the plate padded for the printed layout; the grid shows NUMEROCHAPEIRA, as stored.
const TnCampoDataSet kCampos[] = {
    {"CODIGOESTAB", TnFieldType::Integer, 0, nullptr, false},
    {"CODIGOCONTA", TnFieldType::Float, 0, nullptr, false},
    {"CONTACTBREL", TnFieldType::Float, 0, "Conta Contábil Relacionada"},
    {"CODIGOBEM", TnFieldType::Float, 0, "Código Bem"},
    {"NUMEROBEM", TnFieldType::Float, 0, "Número Bem"},
    {"SITUACAO", TnFieldType::Integer, 0, "Situação"},
    {"DATASITUACAO", TnFieldType::Date, 0, "Data da Situação"},
    {"ADICAO", TnFieldType::SmallInt, 0, "Adição"},
    {"CHAPEIRA", TnFieldType::String, 20, "Chapeira", false},
    {"DESCRICAO", TnFieldType::String, 300, "Descrição"},
    {"QUANTIDADE", TnFieldType::Float, 0, "Quantidade"},
    {"DATAAQUISICAO", TnFieldType::DateTime, 0, "Data Aquisição"},
    {"VALAQUISICAO", TnFieldType::Currency, 0, "Valor Aquisição", true, "#,##0.00"},
    {"ENCACUMULADO", TnFieldType::Currency, 0, "Encargo Acumulado", true, "#,##0.00"},
    {"ENCPERIODO", TnFieldType::Currency, 0, "Encargo do Período", true, "#,##0.00"},
    {"VALRESIDUAL", TnFieldType::Currency, 0, "Valor Residual", true, "#,##0.00"},
    {"PERCENTUALENC", TnFieldType::Float, 0, "Taxa Anual (%)", true, "#,##0.00"},
    {"QUOTAMENSAL", TnFieldType::Currency, 0, "Quota Mensal", true, "#,##0.00"},
    {"PERCDEPRECIADO", TnFieldType::Float, 0, "Depreciado (%)", true, "#,##0.00"},
    {"DESCTIPODEPRECIACAO", TnFieldType::String, 50, "Parâmetro de Depreciação"},
    {"VALTIPODEPRECIACAO", TnFieldType::String, 50, "Valor do Parâmetro"},
    {"TIPOREGISTRO", TnFieldType::SmallInt, 0, nullptr, false},
    {"DATAGARANTIA", TnFieldType::Date, 0, "Data Garantia"},
    {"NUMEROCHAPEIRA", TnFieldType::String, 15, "Chapeira"},
    {"NUMERONF", TnFieldType::Float, 0, "Número NF"},
    {"ESPECIENF", TnFieldType::String, 8, "Espécie NF"},
    {"SERIENF", TnFieldType::String, 4, "Série NF"},
    {"DATALCTO", TnFieldType::Date, 0, "Data Lançamento NF"},
    {"VALORCONTABIL", TnFieldType::Currency, 0, "Valor Contábil Venda", true, "#,##0.00"},
    {"EhTotalBem", TnFieldType::Boolean, 0, nullptr, false},
    {"CODIGOPESSOA", TnFieldType::Integer, 0, "Fornecedor"},
    {"NOMEPESSOA", TnFieldType::String, 150, "Nome Fornecedor"},
    {"INSCRFEDERAL", TnFieldType::String, 20, "Inscrição Federal"},
    {"CODIGOFAMILIA", TnFieldType::Integer, 0, "Grupo"},
    {"DESCRICAOFAMILIA", TnFieldType::String, 50, "Descrição Grupo"},
    {"PERIODO", TnFieldType::Date, 0, "Período"},
};

// Codes travel as floating-point fields, so they are cut to a 64-bit integer before printing:
// 1234567.0 gives "1234567", with no decimals or exponent. A value that does not convert, such as
// the empty variant val() returns for a null field, falls back to its own text.
QString textoCodigo(const QVariant& v) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? QString::number(qint64(d)) : v.toString();
}

// A number as the parameter texts print it: no decimals when whole, a decimal comma otherwise.
QString textoNumero(const QVariant& v) {
    if (v.isNull())
        return {};
    return FloatToStr(v.toDouble());
}

// Being noreturn, this lets the plan getters below have a body without a return value. It throws
// as soon as the base class is asked for a column or table, which for a direct run happens in
// ValidarDado.
[[noreturn]] void semPlano() {
    throw nException(
        QStringLiteral("Relação Geral de Bens sem plano: use a relação por conta contábil, por centro de custo ou por local físico."));
}

// These four readers accept a null pointer as well as a null field, because a column that the
// statement left out, such as CONTACTBREL without the related account, has no field to bind.
// Numbers then read as 0, texts as empty and variants as invalid, which copies a null onwards.
QVariant val(const TnField* f) { return f && !f->IsNull() ? f->AsVariant() : QVariant(); }
double num(const TnField* f) { return f && !f->IsNull() ? f->AsFloat() : 0.0; }
int inteiro(const TnField* f) { return f && !f->IsNull() ? f->AsInteger() : 0; }
QString texto(const TnField* f) { return f && !f->IsNull() ? f->AsString() : QString(); }

}  // namespace

// Field readers of the period's rows, bound once per period.
struct LeitorRelacGeral {
    // The pointers start null so that a column missing from the query can be told apart by the
    // readers above. They refer to fields of the period's data set and must not outlive it.
    TnField *CODIGOBEM = nullptr, *TIPODEPRECIACAO = nullptr, *VALAQUISICAO = nullptr, *CODIGOESTAB = nullptr, *CODIGOCONTA = nullptr,
            *CLASSIFCONTA = nullptr, *DESCRCONTA = nullptr, *NUMEROBEM = nullptr, *ADICAO = nullptr, *CONTACTBREL = nullptr,
            *CLASSIFCONTAREL = nullptr, *DESCRCONTAREL = nullptr, *CHAPEIRA = nullptr, *SITUACAO = nullptr, *DATASITUACAO = nullptr,
            *DESCRICAO = nullptr, *DATAAQUISICAO = nullptr, *QUANTIDADE = nullptr, *PERCENTUALENCARGO = nullptr, *DATAINICIAL = nullptr,
            *VIDAUTIL = nullptr, *PRODUCAOTOTALUNIDADES = nullptr, *UNIDADEMEDIDA = nullptr, *DATAGARANTIA = nullptr, *NUMERONF = nullptr,
            *ESPECIENF = nullptr, *VALORCONTABIL = nullptr, *SERIENF = nullptr, *DATALCTO = nullptr, *CODIGOPESSOA = nullptr,
            *NOMEPESSOA = nullptr, *INSCRFEDERAL = nullptr, *CODIGOFAMILIA = nullptr, *DESCRICAOFAMILIA = nullptr, *CODIGOALOCACAO = nullptr;
};

TnRukDPRelacGeralBem::TnRukDPRelacGeralBem(QObject* owner) : TnDMPowerParamGrid(owner) {
    nkxPowerParam()->caption = QStringLiteral("Relação Geral de Bens Base");
    CriarCds();
    // The assembled order (titles, rows, totals) must stay.
    SetDBGridOrdenar(false);
    SetDBGridReadOnly(true);
}

TnRukDPRelacGeralBem::~TnRukDPRelacGeralBem() = default;

namespace {

// The listing's columns as the result grid names them (the printed layout names its own).

// The asset situations, as the asset register lists them.
const TnDefinicao& definicaoSituacao() {
    // The definition is static because setDefinicao receives its address; a local object would
    // leave the field with a dangling pointer.
    static const TnDefinicao d = [] {
        TnDefinicao s;
        s.nomesValores = QStringLiteral(
            "Ativo=0;Perdido=1;Vendido=2;Devolvido=7;Aglutinado=3;Depreciado Fiscal=4;"
            "Depreciado Societario=5;Totalmente Depreciado=6");
        return s;
    }();
    return d;
}

// Tells totals from other rows. The kind alone is not enough: TotalBem writes its row with the
// kind Bem, the same as an ordinary asset, and marks it through EhTotalBem. A row whose kind is
// still null counts as no total.
bool ehTotal(const TnClientDataSet& linha) {
    const TnField& tipo = linha.FieldByName(QStringLiteral("TIPOREGISTRO"));
    if (tipo.IsNull())
        return false;
    const int t = tipo.AsInteger();
    return t > TipoRegistroRelacGeral::Bem || (t == TipoRegistroRelacGeral::Bem && linha.FieldByName(QStringLiteral("EhTotalBem")).AsBoolean());
}

}  // namespace

void TnRukDPRelacGeralBem::CriarCds() {
    m_cds = new TnClientDataSet;
    m_cds->setObjectName(kCds);
    CriarCampos(*m_cds, kCampos);
    m_cds->SetLogChanges(false);
    m_cds->FieldByName(QStringLiteral("SITUACAO")).setDefinicao(&definicaoSituacao());
    // A total row's addition (9999) and last asset number only order it: the grid leaves them blank.
    for (const char* marcador : {"ADICAO", "NUMEROBEM"})
        m_cds->FieldByName(QString::fromLatin1(marcador)).OnGetText = [](const TnField& f) {
            // Changes the displayed text and nothing else: the field keeps its 9999 or its asset
            // number, so whatever reads the value still gets it.
            return ehTotal(f.DataSet()) ? QString() : f.AsString();
        };
    AddDataSet(m_cds, kCds);
    SetnClientDataSet(m_cds);
    // Titles and totals by the row kind, as the layout groups them.
    SetEstiloLinha([](const TnClientDataSet& linha) {
        // The titles are tested before the totals, and the asset total needs the EhTotalBem flag
        // because its kind equals that of a detail row. Whatever matches no branch keeps the
        // default style, and the bold face is derived last from the style chosen.
        TnEstiloLinha e;
        const int tipo = linha.FieldByName(QStringLiteral("TIPOREGISTRO")).AsInteger();
        if (tipo == TipoRegistroRelacGeral::TituloEstab)
            e.tipo = TnEstiloLinha::Tipo::Titulo;
        else if (tipo == TipoRegistroRelacGeral::TituloContaRel || tipo == TipoRegistroRelacGeral::TituloAlocacao)
            e.tipo = TnEstiloLinha::Tipo::Subtitulo;
        else if (tipo > TipoRegistroRelacGeral::Bem || linha.FieldByName(QStringLiteral("EhTotalBem")).AsBoolean())
            e.tipo = TnEstiloLinha::Tipo::Total;
        e.negrito = e.tipo != TnEstiloLinha::Tipo::Detalhe;
        return e;
    });
}

void TnRukDPRelacGeralBem::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    // The class name is the fallback for an object that has not been given one through
    // nomeClasse().
    TnAction& a = actions.NovaAction(nomeClasse().isEmpty() ? QStringLiteral("TnRukDPRelacGeralBem") : nomeClasse());
    a.category = QStringLiteral("Ruk 2.0");
    a.caption = QStringLiteral("Relação Geral de Bens Base");
    a.onExecute = handler;
    a.selecao = PegarVerificaSelecao();
    a.modulo = Modulo::Patrimonio;
    a.SetCriarMenu(false);
    a.SetControlaDireito(false);
}

// Shared by the variants, which differ in caption and index. Unlike GerarPrincAction it takes the
// fallback name from the meta-object, so an unnamed variant registers its action under its own
// class name and not under the base's, provided that it declares Q_OBJECT.
void TnRukDPRelacGeralBem::CriarAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos, const QString& caption,
                                       int index) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(nomeClasse().isEmpty() ? QString::fromLatin1(metaObject()->className()) : nomeClasse());
    a.category = QStringLiteral("Ruk 2.0");
    a.caption = caption;
    a.onExecute = handler;
    a.index = index;
    a.selecao = PegarVerificaSelecao();
    a.modulo = Modulo::Patrimonio;
    a.SetCriarMenu(false);
    a.SetControlaDireito(false);
}

// Creates the same fourteen parameters for the three variants; what changes is their order, which
// are hidden, which are required and the dictionary behind pCodigoLocal. An alias added here must
// go into each of the three lists, since an item is created for no other alias, and the later
// reading in ValidarDado goes by these same names.
void TnRukDPRelacGeralBem::CriarParametros(Variante v, const QString& caption, const QString& dicionarioLocal) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = caption;
    QStringList ordem;
    switch (v) {
    case Variante::Conta:
        ordem = {"pFormaDeprec",           "pCodigoLocal", "pContaContabil", "pDataAquisicaoFinal",
                 "pDataAquisicaoInicial",  "pDataFinal",   "pDataInicial",   "pModelo",
                 "pTotalizaBensSemAdicao", "pCodigoEstab", "pCodigoEmpresa", "pRelacionarContaCtb",
                 "pListarMesAMes",         "pCodigoBem"};
        break;
    case Variante::CentroCusto:
        ordem = {"pFormaDeprec",        "pCodigoLocal",   "pContaContabil", "pDataAquisicaoFinal",   "pDataAquisicaoInicial",
                 "pDataFinal",          "pDataInicial",   "pModelo",        "pCodigoEstab",          "pCodigoEmpresa",
                 "pRelacionarContaCtb", "pListarMesAMes", "pCodigoBem",     "pTotalizaBensSemAdicao"};
        break;
    case Variante::LocalFisico:
        ordem = {"pFormaDeprec",
                 "pRelacionarContaCtb",
                 "pContaContabil",
                 "pDataAquisicaoFinal",
                 "pDataAquisicaoInicial",
                 "pCodigoLocal",
                 "pDataInicial",
                 "pModelo",
                 "pDataFinal",
                 "pCodigoEstab",
                 "pCodigoEmpresa",
                 "pListarMesAMes",
                 "pCodigoBem",
                 "pTotalizaBensSemAdicao"};
        break;
    }
    for (int i = 0; i < ordem.size(); ++i) {
        const QString& alias = ordem.at(i);
        // Hidden items still exist and can carry a value set from elsewhere, so ValidarDado reads
        // them like the others. In the account variant the related account is hidden too, and its
        // default of 0 further down keeps the relation switched off.
        const bool oculto = alias == QLatin1String("pListarMesAMes") || alias == QLatin1String("pCodigoBem")
                            || (v == Variante::Conta && alias == QLatin1String("pRelacionarContaCtb"));
        TnkxParamItem& item = p.Add(alias, {}, oculto ? nkxptHidden : nkxptUser);
        // The position in the list becomes the position of the item, so reordering a list is
        // enough to move a parameter.
        item.posicao = i;
        if (alias == QLatin1String("pCodigoEmpresa")) {
            item.dicionario = QStringLiteral("CODIGOEMPRESA");
            item.requerido = true;
        } else if (alias == QLatin1String("pCodigoEstab")) {
            item.dicionario = QStringLiteral("CODIGOESTAB");
            item.selecaoMultipla = true;
        } else if (alias.startsWith(QLatin1String("pData"))) {
            // The captions are looked up by the alias; a further alias starting with pData would
            // fall into this branch as well and get an empty caption until it is added to the
            // table.
            static const QHash<QString, QString> captions = {{QStringLiteral("pDataInicial"), QStringLiteral("Data Inicial")},
                                                             {QStringLiteral("pDataFinal"), QStringLiteral("Data Final")},
                                                             {QStringLiteral("pDataAquisicaoInicial"), QStringLiteral("Data Aquisicao Inicial")},
                                                             {QStringLiteral("pDataAquisicaoFinal"), QStringLiteral("Data Aquisicao Final")}};
            item.caption = captions.value(alias);
            item.dicionario = QStringLiteral("DICDATA");
            item.controle = TnkxControle::Data;
            item.requerido = true;
        } else if (alias == QLatin1String("pModelo")) {
            item.caption = QStringLiteral("Modelo");
            item.controle = TnkxControle::ComboBox;
            item.nomeValor = QStringLiteral("Analítico=0;Sintético=1;");
            if (v == Variante::Conta)
                item.padrao = QStringLiteral("0");
            item.requerido = true;
        } else if (alias == QLatin1String("pFormaDeprec")) {
            item.caption = QStringLiteral("Forma de Depreciação");
            item.controle = TnkxControle::ComboBox;
            item.nomeValor = QStringLiteral("Fiscal=0;Societário=1;Valor Justo=2;");
            item.padrao = QStringLiteral("0");
            item.requerido = true;
        } else if (alias == QLatin1String("pCodigoLocal")) {
            item.dicionario = dicionarioLocal;
            item.selecaoMultipla = true;
            // A location must be chosen in the physical-location variant; in the other two an
            // empty selection is accepted.
            item.requerido = v == Variante::LocalFisico;
        } else if (alias == QLatin1String("pContaContabil")) {
            item.dicionario = QStringLiteral("CONTACTB");
            item.selecaoMultipla = true;
        } else if (alias == QLatin1String("pRelacionarContaCtb")) {
            if (oculto) {
                item.padrao = QStringLiteral("0");
            } else {
                item.caption = QStringLiteral("Relacionar Conta Contábil");
                item.dicionario = QStringLiteral("DICSIMNAO");
                item.controle = TnkxControle::SimNao;
                item.requerido = true;
            }
        } else if (alias == QLatin1String("pTotalizaBensSemAdicao")) {
            item.caption = QStringLiteral("Totaliza bens sem adição");
            item.dicionario = QStringLiteral("DICSIMNAO");
            item.controle = TnkxControle::SimNao;
            item.padrao = QStringLiteral("1");
        } else if (alias == QLatin1String("pCodigoBem")) {
            item.selecaoMultipla = true;
        }
    }
    // Has to come after the loop, when the defaults have been assigned to the items.
    p.AplicarPadroes();
}

// The statement, the location filter and the titles take their names from these five getters. A
// variant must override them together, because one left out throws in the middle of a run.
QString TnRukDPRelacGeralBem::GetCampoCodigoLocal() { semPlano(); }
QString TnRukDPRelacGeralBem::GetTabelaConta() { semPlano(); }
QString TnRukDPRelacGeralBem::GetClassifConta() { semPlano(); }
QString TnRukDPRelacGeralBem::GetDescrConta() { semPlano(); }
QString TnRukDPRelacGeralBem::GetDescAlocacao() { semPlano(); }

// Straight-line quota: the value spread over the useful life in months. A value of 12000 over 60
// months gives 200; a life of zero or less gives 0, which also avoids the division.
double TnRukDPRelacGeralBem::CalcularQuotaMensalLinhaReta(double valor, int vidaUtilMeses) {
    return vidaUtilMeses <= 0 ? 0.0 : RoundValor(valor / vidaUtilMeses);
}

// The rate is yearly and in percent, hence the divisions by 100 and by 12: 12000 at 10 % a year
// gives 100 a month.
double TnRukDPRelacGeralBem::CalcularQuotaMensalFiscal(double valor, double taxaAnual) { return RoundValor(valor * taxaAnual / 100.0 / 12.0); }

// ---------------------------------------------------------------- validation

namespace {
QString param(const TnDMPowerParam& dp, const char* alias) { return ParametrosRelacao::Texto(dp, alias); }
// Integer value of a text; 0 when empty or not one number.
int inteiroOuZero(const QString& t) {
    qint64 v = 0;
    return nConversao::paraInt64(t, &v) ? int(v) : 0;
}
// An empty text is accepted and returns an invalid QDate, which the callers take as "no limit"; a
// text that is not a date raises the given message.
QDate dataOpcional(const QString& t, const QString& erro) {
    if (t.isEmpty())
        return {};
    QDate d;
    if (!nConversao::paraData(t, &d) || !d.isValid())
        throw nException(erro);
    return d;
}
}  // namespace

// Reads the parameters once and keeps them as members, which the statement and the generations use
// afterwards without looking at the texts again. The filters are built here too, so a variant's
// GetCampoCodigoLocal must already answer at this point.
void TnRukDPRelacGeralBem::ValidarDado() {
    TnDMPowerParamGrid::ValidarDado();
    const ParametrosRelacao::EmpresaPeriodo ep = ParametrosRelacao::LerEmpresaPeriodo(*this);
    ACodigoEmpresa = ep.empresa;
    ADataInicial = ep.inicial;
    ADataFinal = ep.final_;
    qint64 v = 0;
    if (!nConversao::paraInt64(param(*this, "pModelo"), &v))
        throw nException(QStringLiteral("Modelo de impressão inválido"));
    FModelo = int(v);
    // Only the three forms exist; any other number would read no configuration at all.
    if (!nConversao::paraInt64(param(*this, "pFormaDeprec"), &v) || v < 0 || v > 2)
        throw nException(QStringLiteral("Forma de depreciação inválida"));
    // The form and the configuration kind are two separate settings. Form 0 gives 0 with VidaUtil
    // and form 1 gives 1 with VidaUtil.
    AFormaDeprec = int(v);
    FTipoConfiguracao = TiposConfiguracao::VidaUtil;
    // Fair value has no form number of its own further on: it runs as form 1 and is recognised by
    // FTipoConfiguracao. The statement therefore selects non-fiscal configurations for it, and
    // VisaoLinha picks the third set of charges.
    if (v == 2) {
        AFormaDeprec = 1;
        FTipoConfiguracao = TiposConfiguracao::ValorJusto;
    }
    FRelacionarContaCtb = inteiroOuZero(param(*this, "pRelacionarContaCtb")) != 0;
    FListarMesAMes = inteiroOuZero(param(*this, "pListarMesAMes")) != 0;
    // The groups under a related account are indented by four blanks, so that they read as a level
    // below it.
    ARecuoContaRel = FRelacionarContaCtb ? QStringLiteral("    ") : QString();
    const QString estab = param(*this, "pCodigoEstab");
    // A single code other than zero, such as 3, gives one establishment and no establishment
    // titles or totals. An empty text, or a selection that is not one number, reads as 0 and turns
    // the grouping on.
    AMultiEstab = inteiroOuZero(estab) == 0;
    ADataAquisicaoInicial = dataOpcional(param(*this, "pDataAquisicaoInicial"), QStringLiteral("Valor inválido para Data Aquisicao Inicial"));
    ADataAquisicaoFinal = dataOpcional(param(*this, "pDataAquisicaoFinal"), QStringLiteral("Valor inválido para Data Aquisicao Final"));
    // The selections are refused here, before any statement is built, when they are not codes and ranges.
    FiltroCodigoEstab = FilterInterval(QStringLiteral("ALO.CODIGOESTAB"), estab);
    const QString contas = param(*this, "pContaContabil");
    // The alias CTAREL is joined only when the related account is on; a filter naming it in any
    // other run would refer to a table that the statement does not contain.
    FiltroContaContabil = FRelacionarContaCtb && !contas.isEmpty() ? FilterInterval(QStringLiteral("CTAREL.CONTACTB"), contas) : QString();
    const QString bens = param(*this, "pCodigoBem");
    FiltroCodigoBem = bens.isEmpty() ? QString() : FilterInterval(QStringLiteral("P.CODIGOBEM"), bens);
    // Filters on the variant's own column, the same one that GetSQLDados selects as CODIGOCONTA
    // and groups by.
    FiltroCodigoLocal = FilterInterval(QStringLiteral("ALO.") + GetCampoCodigoLocal(), param(*this, "pCodigoLocal"));
}

// ---------------------------------------------------------------- statements

SqlParams TnRukDPRelacGeralBem::Parametros() const {
    // Binds the dates of the current step, not those of the parameters, so Executar must set both
    // Aux members before each call. In a monthly listing the same statement text runs again with
    // other values.
    SqlParams p{{QStringLiteral("pCodigoEmpresa"), ACodigoEmpresa},
                {QStringLiteral("pDataInicial"), ADataInicialAux},
                {QStringLiteral("pDataFinal"), ADataFinalAux},
                {QStringLiteral("pTipoConfiguracao"), FTipoConfiguracao}};
    // The acquisition limits are bound under the same conditions that make GetSQLDados write their
    // names into the statement; the two places have to change together.
    if (ADataAquisicaoInicial.isValid())
        p.set(QStringLiteral("pDataAquisicaoInicial"), ADataAquisicaoInicial);
    if (ADataAquisicaoFinal.isValid())
        p.set(QStringLiteral("pDataAquisicaoFinal"), ADataAquisicaoFinal);
    return p;
}

// Writes the statement for one step of the run. Table and column names come from the variant's
// getters and are inserted as text, while the dates, the company and the configuration kind are
// bound through Parametros. The result can hold several rows for one allocation, one per purchase
// document, which the totals have to allow for.
QString TnRukDPRelacGeralBem::GetSQLDados() {
    const QString c = GetCampoCodigoLocal();
    QString s = QStringLiteral("select ");
    // A fiscal configuration (type 1) takes the asset's own value, any other type the corporate
    // value of the configuration, and a null corporate value falls back on the asset's. With
    // P.VALOR 10000 and VALORSOCIETARIO 8000, type 1 shows 10000 and type 2 shows 8000.
    s += QStringLiteral(
        "P.CODIGOBEM , P.QUANTIDADE , P.DATAAQUISICAO , "
        "coalesce(case CFG.TIPODEPRECIACAO when 1 then P.VALOR else CFG.VALORSOCIETARIO end, P.VALOR) VALAQUISICAO , "
        "P.NUMEROBEM , P.ADICAO , P.DESCRISAO DESCRICAO , P.NUMEROCHAPEIRA CHAPEIRA , P.DATAGARANTIA , P.SITUACAO , P.DATASITUACAO ");
    s += QStringLiteral(", GF.CODIGOGRUPO CODIGOFAMILIA , GF.DESCRICAO DESCRICAOFAMILIA ");
    s += QStringLiteral(" ,DOCCOMPRA.NUMERONF  ,DOCCOMPRA.ESPECIENF  ,DOCCOMPRA.SERIENF  ,DOCCOMPRA.DATALCTO  ,DOCVENDA.VALORCONTABIL ");
    // CODIGOALOCACAO identifies the allocation row. It is the key to the charges in m_porAlocacao
    // and the mark by which Somar recognises repeated rows.
    s += QStringLiteral(
             ", ALO.%1 CODIGOCONTA , ALO.CODIGOESTAB , PE.%2 CLASSIFCONTA , PE.%3 DESCRCONTA , ALO.VALORSOCIETARIO , "
             "ALO.CODIGOBEMCONTACONTABIL CODIGOALOCACAO ")
             .arg(c, GetClassifConta(), GetDescrConta());
    if (FRelacionarContaCtb)
        s += QStringLiteral(",CTAREL.CONTACTB CONTACTBREL ,CTAREL.CLASSIFCONTA CLASSIFCONTAREL ,CTAREL.DESCRCONTA DESCRCONTAREL ");
    s += QStringLiteral(
        ",CFG.PERCENTUALENCARGO ,CFG.DATAINICIAL ,CFG.TIPODEPRECIACAO ,CFG.VIDAUTIL ,CFG.PRODUCAOTOTALUNIDADES ,CFG.UNIDADEMEDIDA ");
    s += QStringLiteral(",PA.CODIGOPESSOA ,PA.NOMEPESSOA ,PA.INSCRFEDERAL ");
    s += QStringLiteral("from RUKBEM P ");
    s += QStringLiteral(" left join RUKGRUPO GF  on GF.CODIGOGRUPO = P.CODIGOGRUPO ");
    // The second placeholder stands on both sides of the comparison, so the variant's column must
    // have the same name in the allocation table and in its plan table. Both are inner joins: an
    // asset without a matching allocation or plan row is not listed.
    s += QStringLiteral(
             "join RUKBEMCONTACONTABIL ALO on ALO.CODIGOBEM = P.CODIGOBEM and (ALO.DATAFINAL is null or ALO.DATAFINAL >= :pDataFinal) "
             "join %1 PE on PE.CODIGOEMPRESA = P.CODIGOEMPRESA and PE.%2 = ALO.%2 ")
             .arg(GetTabelaConta(), c);
    s += QStringLiteral("left join RUKCFGBEM CFG on CFG.CODIGOBEM = ALO.CODIGOBEM ");
    if (FRelacionarContaCtb)
        s += QStringLiteral("join PLANOESPEC CTAREL on CTAREL.CODIGOEMPRESA = ALO.CODIGOEMPRESA and CTAREL.CONTACTB = ALO.CONTACTB ");
    // Every purchase document gives a row; merged assets get none.
    s += QStringLiteral(
        " left join (select CODIGODOCUMENTOFISCAL, CODIGOBEM from RUKBEMDOCUMENTOFISCAL where TIPODOCUMENTO = 0) PDC "
        "on PDC.CODIGOBEM = P.CODIGOBEM and coalesce(P.BEMAGLUTINADO, '0') = '0' "
        "left join LCTODOCUMENTOFISCAL DOCCOMPRA on DOCCOMPRA.CODIGODOCUMENTOFISCAL = PDC.CODIGODOCUMENTOFISCAL "
        "left join PESSOA PA on PA.CODIGOPESSOA = DOCCOMPRA.CODIGOPESSOA ");
    // Only the lowest sale document counts.
    s += QStringLiteral(
        " left join (select min(CODIGODOCUMENTOFISCAL) CODIGODOCUMENTOFISCAL, CODIGOBEM from RUKBEMDOCUMENTOFISCAL "
        "where TIPODOCUMENTO = 1 group by CODIGOBEM) PD "
        "on PD.CODIGOBEM = P.CODIGOBEM and coalesce(P.BEMAGLUTINADO, '0') = '0' "
        "left join LCTODOCUMENTOFISCAL DOCVENDA on DOCVENDA.CODIGODOCUMENTOFISCAL = PD.CODIGODOCUMENTOFISCAL "
        "left join PESSOA PAV on PAV.CODIGOPESSOA = DOCVENDA.CODIGOPESSOA ");
    // Held at the period end: incorporated by then, and in stock or gone only later; the allocation
    // row open at the period end.
    s += QStringLiteral(
        "where P.CODIGOEMPRESA = :pCodigoEmpresa and P.DATAINCORPORACAO <= :pDataFinal "
        "and (P.SITUACAO in (0,4,5,6) or P.DATASITUACAO > :pDataFinal) "
        "and ((ALO.DATAFINAL is null and ALO.DATAINICIAL <= :pDataFinal) "
        "or (ALO.DATAFINAL >= :pDataFinal and ALO.DATAINICIAL <= :pDataFinal)) ");
    // The filter texts are appended with no connecting word here, so each must either be empty or
    // bring its own "and".
    s += FiltroCodigoEstab;
    s += FiltroContaContabil;
    s += FiltroCodigoBem;
    // With neither limit set no condition is added. The limits are compared with DATAINCORPORACAO,
    // and both ends are included.
    if (ADataAquisicaoInicial.isValid() && ADataAquisicaoFinal.isValid())
        s += QStringLiteral(" and P.DATAINCORPORACAO between :pDataAquisicaoInicial and :pDataAquisicaoFinal");
    else if (ADataAquisicaoFinal.isValid())
        s += QStringLiteral(" and P.DATAINCORPORACAO <= :pDataAquisicaoFinal");
    else if (ADataAquisicaoInicial.isValid())
        s += QStringLiteral(" and P.DATAINCORPORACAO >= :pDataAquisicaoInicial");
    // One configuration per asset: the latest of the chosen kind started by the period end; for the
    // non-fiscal forms any non-fiscal one, or any at all when the asset posts normally (type 1).
    s += QStringLiteral(
        " and (CFG.CODIGOCFGBEM = (select max(M.CODIGOCFGBEM) from RUKCFGBEM M where M.CODIGOBEM = P.CODIGOBEM "
        "and M.DATAINICIAL <= :pDataFinal");
    s += AFormaDeprec == 0 ? QStringLiteral(" and M.TIPODEPRECIACAO = 1")
                           : QStringLiteral(" and (P.TIPOLANCAMENTOCONTABIL = 1 or M.TIPODEPRECIACAO <> 1)");
    // The equality also removes an asset for which the subselect finds nothing, since a comparison
    // with null is not true. The left join on CFG above therefore does not keep assets without a
    // suitable configuration.
    s += QStringLiteral(" and M.TIPOCONFIGURACAO = :pTipoConfiguracao))");
    s += FiltroCodigoLocal;
    s += QStringLiteral(" order by P.NUMEROBEM, P.ADICAO, P.CODIGOBEM");
    return s;
}

// ---------------------------------------------------------------- the run

void TnRukDPRelacGeralBem::Executar() {
    TnDMPowerParamGrid::Executar();
    m_cds->EmptyDataSet();
    // The related account is a column only when the listing relates it.
    m_cds->FieldByName(QStringLiteral("CONTACTBREL")).SetVisible(FRelacionarContaCtb);
    // The cached names are keyed by the establishment code alone, but they were read for one
    // company. A second run for another company would show the wrong names if the cache survived.
    m_apelidos.clear();
    // The monthly stepping recognises its first step by an invalid end date, so what the previous
    // run left here has to go.
    ADataInicialAux = {};
    ADataFinalAux = {};
    m_cds->DisableControls();
    // The destructor turns the controls on again even when a query or a generation throws;
    // otherwise the grid would stay frozen after a failed run.
    struct Reabilitar {
        TnClientDataSet* ds;
        ~Reabilitar() { ds->EnableControls(); }
    } reabilitar{m_cds};
    // Rows and charges must come from one state of the database.
    Transacao leitura(conexao(), true);
    // Without the monthly listing the body runs once. With it, the range 15/01 to 10/03 gives
    // 15/01 to 31/01, 01/02 to the end of February and 01/03 to 10/03. The loop ends when the
    // step's end reaches ADataFinal exactly, which the std::min below guarantees for the last
    // month.
    do {
        if (!FListarMesAMes) {
            ADataInicialAux = ADataInicial;
            ADataFinalAux = ADataFinal;
        } else {
            // The next step starts on the day after the previous one ended, so no day is skipped
            // or counted twice.
            ADataInicialAux = ADataFinalAux.isValid() ? ADataFinalAux.addDays(1) : ADataInicial;
            ADataFinalAux = std::min(FimDoMes(ADataInicialAux), ADataFinal);
        }
        const SqlParams params = Parametros();
        auto dados = std::make_unique<TnClientDataSet>();
        dados->AbrirSQL(conexao(), GetSQLDados(), params);
        // The same charges per allocation row as every other report of the asset reads.
        m_porAlocacao = encargos::EncargosPorAlocacao(conexao(), ACodigoEmpresa, ADataFinalAux, ADataInicialAux);
        // Sums the weight "vivo" of the allocations per asset. ValorAquisicao divides by this sum,
        // so it must be rebuilt from the same charges that have just been loaded for this step.
        m_vivoBem.clear();
        for (const encargos::EncargoAlocacao& a : std::as_const(m_porAlocacao))
            m_vivoBem[a.bem] += a.vivo;
        PrepararCursor(*dados);
        // A step without rows adds nothing, not even titles or a period total; GerarPeriodo relies
        // on this, as it reads its first titles from the current row.
        if (!dados->IsEmpty())
            GerarPeriodo(*dados);
    } while (ADataFinalAux != ADataFinal);
    leitura.commit();
    m_cds->First();
}

// Limits and sorts the period's rows before they are walked. The generations compare a row only
// with the one before it, so the index must begin with the group fields from the outermost to the
// innermost: establishment, related account, allocation. In any other order one group would be
// opened and totalled several times. CONTACTBREL may appear only when the statement selected it.
void TnRukDPRelacGeralBem::PrepararCursor(TnClientDataSet& dados) {
    // Rows without a positive acquisition value are left out of the listing and of its totals. The
    // emptiness test in Executar comes after this filter and so counts the remaining rows.
    dados.SetFilter(QStringLiteral(" VALAQUISICAO > 0 "));
    dados.SetFiltered(true);
    // The addition and the asset code keep the rows of one asset and addition together.
    dados.SetIndexFieldNames(QStringLiteral("CODIGOESTAB;") + (FRelacionarContaCtb ? QStringLiteral("CONTACTBREL;") : QString())
                             + QStringLiteral("CODIGOCONTA;NUMEROBEM;ADICAO;CODIGOBEM"));
    dados.First();
}

// Runs one step of the listing on rows that are already filtered, sorted and known to exist. It
// binds the readers, sets the comparison values from the first row, writes the outer titles for
// that row and then hands over to one of the two generations.
void TnRukDPRelacGeralBem::GerarPeriodo(TnClientDataSet& dados) {
    LeitorRelacGeral f;
    // Binding once saves a search by name for every value of every row. The mapping must list each
    // member of LeitorRelacGeral that is to be read; one left out stays null and silently reads as
    // zero or empty.
    FieldMapper::MapearFieldsOpcionais(dados, {RUK_CAMPO(f, CODIGOBEM),
                                               RUK_CAMPO(f, TIPODEPRECIACAO),
                                               RUK_CAMPO(f, VALAQUISICAO),
                                               RUK_CAMPO(f, CODIGOESTAB),
                                               RUK_CAMPO(f, CODIGOCONTA),
                                               RUK_CAMPO(f, CLASSIFCONTA),
                                               RUK_CAMPO(f, DESCRCONTA),
                                               RUK_CAMPO(f, NUMEROBEM),
                                               RUK_CAMPO(f, ADICAO),
                                               RUK_CAMPO(f, CONTACTBREL),
                                               RUK_CAMPO(f, CLASSIFCONTAREL),
                                               RUK_CAMPO(f, DESCRCONTAREL),
                                               RUK_CAMPO(f, CHAPEIRA),
                                               RUK_CAMPO(f, SITUACAO),
                                               RUK_CAMPO(f, DATASITUACAO),
                                               RUK_CAMPO(f, DESCRICAO),
                                               RUK_CAMPO(f, DATAAQUISICAO),
                                               RUK_CAMPO(f, QUANTIDADE),
                                               RUK_CAMPO(f, PERCENTUALENCARGO),
                                               RUK_CAMPO(f, DATAINICIAL),
                                               RUK_CAMPO(f, VIDAUTIL),
                                               RUK_CAMPO(f, PRODUCAOTOTALUNIDADES),
                                               RUK_CAMPO(f, UNIDADEMEDIDA),
                                               RUK_CAMPO(f, DATAGARANTIA),
                                               RUK_CAMPO(f, NUMERONF),
                                               RUK_CAMPO(f, ESPECIENF),
                                               RUK_CAMPO(f, VALORCONTABIL),
                                               RUK_CAMPO(f, SERIENF),
                                               RUK_CAMPO(f, DATALCTO),
                                               RUK_CAMPO(f, CODIGOPESSOA),
                                               RUK_CAMPO(f, NOMEPESSOA),
                                               RUK_CAMPO(f, INSCRFEDERAL),
                                               RUK_CAMPO(f, CODIGOFAMILIA),
                                               RUK_CAMPO(f, DESCRICAOFAMILIA),
                                               RUK_CAMPO(f, CODIGOALOCACAO)});
    // The readers live only while the period is generated.
    m_f = &f;
    // m_f points at a local variable. Clearing it in a destructor covers an exception as well, so
    // the member never keeps the address of a reader that is gone.
    struct Soltar {
        const LeitorRelacGeral*& p;
        ~Soltar() { p = nullptr; }
    } soltar{m_f};
    dados.First();
    Inicializar(dados);
    // The comparison values already equal the first row, so no group change will be noticed for
    // it. Its titles have to be written here, outermost first.
    if (AMultiEstab)
        InserirTitulo(dados, TextoTituloEstab(inteiro(f.CODIGOESTAB)), TipoRegistroRelacGeral::TituloEstab);
    if (FRelacionarContaCtb)
        InserirTitulo(dados, TextoTituloContaRel(dados), TipoRegistroRelacGeral::TituloContaRel);
    // Model 1 writes the detailed rows with allocation groups and asset totals; any other number
    // gives the condensed listing. ValorAquisicao and EncargoLinha test the same value and must
    // agree with this choice.
    if (FModelo == 1)
        GerarDetalhado(dados);
    else
        GerarSintetico(dados);
}

// ---------------------------------------------------------------- generations

void TnRukDPRelacGeralBem::Inicializar(TnClientDataSet& dados) {
    // Starts the step with empty totals and with the first row's keys as the previous ones.
    // Without this, a monthly listing would carry the sums and the last group of one month into
    // the next.
    const LeitorRelacGeral& f = *m_f;
    for (TotalRelacGeral* t : {&ATotalEstab, &ATotalBem, &ATotalConta, &ATotalContaRel, &ATotalPeriodo})
        t->Zerar();
    FOldConta = num(f.CODIGOCONTA);
    AOldDescConta = TextoConta(dados);
    FOldEstab = inteiro(f.CODIGOESTAB);
    AOldDescEstab = TextoTituloEstab(FOldEstab);
    // No row is previous to the first one. With asset number 0 and addition 0 the number alone
    // would look unchanged, but the addition 0 differs from -1 and the condensed listing still
    // writes its line.
    FOldBem = 0;
    FOldAdicao = -1;
    FOldContaRel = FRelacionarContaCtb ? num(f.CONTACTBREL) : 0;
    AOldDescContaRel = FRelacionarContaCtb ? TextoContaRel(dados) : QString();
}

// Walks the rows once with a control break on establishment, related account and allocation. At a
// break the totals of the old group are written from the inside outwards, then the FOld values
// move on, then the new titles are written from the outside inwards. The order matters: totals
// take their keys and texts from the FOld values, titles from the current row.
void TnRukDPRelacGeralBem::GerarDetalhado(TnClientDataSet& dados) {
    const LeitorRelacGeral& f = *m_f;
    InserirTitulo(dados, TextoTituloAlocacao(dados), TipoRegistroRelacGeral::TituloAlocacao);
    std::unique_ptr<TnFraProgresso> progresso(CriarProgresso());
    progresso->MostrarSimples();
    progresso->ConfigurarProgressoTotal(dados.RecordCount(), QStringLiteral("Carregando Dados..."));
    while (!dados.Eof()) {
        const int estab = inteiro(f.CODIGOESTAB);
        const double conta = num(f.CODIGOCONTA);
        const double contaRel = FRelacionarContaCtb ? num(f.CONTACTBREL) : 0;
        // A change at an outer level closes the inner ones too, even when their codes stay the
        // same. Account 10 may end establishment 1 and begin establishment 2, and must still be
        // totalled in the first and titled again in the second.
        if (AMultiEstab && estab != FOldEstab) {
            TotalAlocacao();
            if (FRelacionarContaCtb)
                TotalContaRel();
            TotalEstab();
            // From here on the old group is closed and its keys may be replaced.
            FOldConta = conta;
            AOldDescConta = TextoConta(dados);
            if (FRelacionarContaCtb) {
                FOldContaRel = contaRel;
                AOldDescContaRel = TextoContaRel(dados);
            }
            FOldEstab = estab;
            AOldDescEstab = TextoTituloEstab(estab);
            InserirTitulo(dados, AOldDescEstab, TipoRegistroRelacGeral::TituloEstab);
            if (FRelacionarContaCtb)
                InserirTitulo(dados, TextoTituloContaRel(dados), TipoRegistroRelacGeral::TituloContaRel);
            InserirTitulo(dados, TextoTituloAlocacao(dados), TipoRegistroRelacGeral::TituloAlocacao);
        } else if (FRelacionarContaCtb && contaRel != FOldContaRel) {
            // The establishment is unchanged, so its total goes on adding up; the allocation group
            // inside the related account is closed first.
            TotalAlocacao();
            TotalContaRel();
            FOldConta = conta;
            AOldDescConta = TextoConta(dados);
            FOldContaRel = contaRel;
            AOldDescContaRel = TextoContaRel(dados);
            InserirTitulo(dados, TextoTituloContaRel(dados), TipoRegistroRelacGeral::TituloContaRel);
            InserirTitulo(dados, TextoTituloAlocacao(dados), TipoRegistroRelacGeral::TituloAlocacao);
        } else if (conta != FOldConta) {
            // The innermost break: the outer totals stay open and need no new title.
            TotalAlocacao();
            FOldConta = conta;
            AOldDescConta = TextoConta(dados);
            InserirTitulo(dados, TextoTituloAlocacao(dados), TipoRegistroRelacGeral::TituloAlocacao);
        }
        InserirDetalhado(dados);
        if (AMultiEstab)
            Somar(ATotalEstab, dados);
        // The same row goes into every open level independently. Each total keeps its own set of
        // allocations already counted, so a repeated row is ignored at every level and not just at
        // the innermost one.
        Somar(ATotalBem, dados);
        Somar(ATotalConta, dados);
        Somar(ATotalPeriodo, dados);
        if (FRelacionarContaCtb)
            Somar(ATotalContaRel, dados);
        // Must be stored before Next(): afterwards the readers show the following row, while the
        // comparison below and the text of TotalBem still need this one.
        FOldBem = num(f.NUMEROBEM);
        FOldAdicao = inteiro(f.ADICAO);
        // Looks one row ahead so that the asset total stands directly below the asset's last row
        // and before the group totals, which the next turn of the loop writes. Eof is tested
        // first, so the field comparisons are not reached once the rows have ended.
        dados.Next();
        // The asset total covers the asset with all its additions, inside one group.
        if (dados.Eof() || num(f.NUMEROBEM) != FOldBem || num(f.CODIGOCONTA) != FOldConta || (AMultiEstab && inteiro(f.CODIGOESTAB) != FOldEstab)
            || (FRelacionarContaCtb && num(f.CONTACTBREL) != FOldContaRel))
            TotalBem();
        progresso->IncProgressoTotal();
    }
    // The last groups have no following row to close them, so their totals are written here in the
    // same order as at a break, followed by the total of the period.
    TotalAlocacao();
    if (FRelacionarContaCtb)
        TotalContaRel();
    if (AMultiEstab)
        TotalEstab();
    TotalPeriodo();
}

// Condensed counterpart of GerarDetalhado: it breaks on establishment and related account but
// writes neither allocation totals nor asset totals. Consecutive rows with the same number and
// addition inside a group give one line, so an asset with two purchase documents is shown and
// summed once.
void TnRukDPRelacGeralBem::GerarSintetico(TnClientDataSet& dados) {
    const LeitorRelacGeral& f = *m_f;
    while (!dados.Eof()) {
        const int estab = inteiro(f.CODIGOESTAB);
        const double contaRel = FRelacionarContaCtb ? num(f.CONTACTBREL) : 0;
        // Forces a line for the first row of a new group. If asset 15 ends establishment 1 and
        // also begins establishment 2, its number and addition do not change, and without this
        // flag it would be missing in the second.
        bool mudouGrupo = false;
        if (AMultiEstab && estab != FOldEstab) {
            if (FRelacionarContaCtb)
                TotalContaRel();
            TotalEstab();
            if (FRelacionarContaCtb) {
                FOldContaRel = contaRel;
                AOldDescContaRel = TextoContaRel(dados);
            }
            FOldEstab = estab;
            AOldDescEstab = TextoTituloEstab(estab);
            InserirTitulo(dados, AOldDescEstab, TipoRegistroRelacGeral::TituloEstab);
            if (FRelacionarContaCtb)
                InserirTitulo(dados, TextoTituloContaRel(dados), TipoRegistroRelacGeral::TituloContaRel);
            mudouGrupo = true;
        } else if (FRelacionarContaCtb && contaRel != FOldContaRel) {
            TotalContaRel();
            FOldContaRel = contaRel;
            AOldDescContaRel = TextoContaRel(dados);
            InserirTitulo(dados, TextoTituloContaRel(dados), TipoRegistroRelacGeral::TituloContaRel);
            mudouGrupo = true;
        }
        // Moved on only after the breaks above, because the totals written there still put the
        // previous account in their rows.
        FOldConta = num(f.CODIGOCONTA);
        if (mudouGrupo || num(f.NUMEROBEM) != FOldBem || inteiro(f.ADICAO) != FOldAdicao) {
            InserirSintetico(dados);
            if (AMultiEstab)
                Somar(ATotalEstab, dados);
            if (FRelacionarContaCtb)
                Somar(ATotalContaRel, dados);
            // The sums follow the inserted line: a row that produced no line adds nothing to any
            // total.
            Somar(ATotalPeriodo, dados);
        }
        FOldBem = num(f.NUMEROBEM);
        FOldAdicao = inteiro(f.ADICAO);
        dados.Next();
    }
    if (FRelacionarContaCtb)
        TotalContaRel();
    if (AMultiEstab)
        TotalEstab();
    TotalPeriodo();
}

// ---------------------------------------------------------------- rows

int TnRukDPRelacGeralBem::VisaoLinha() const {
    // Returns the index used for the charge arrays total and mes. The row's own type comes first:
    // an asset with a fiscal configuration reads index 1 even in a corporate or fair-value run,
    // which can happen because the statement also admits such configurations for assets that post
    // normally. Other rows read 3 for fair value and 2 otherwise.
    if (inteiro(m_f->TIPODEPRECIACAO) == TiposDepreciacao::Fiscal)
        return 1;
    return FTipoConfiguracao == TiposConfiguracao::ValorJusto ? 3 : 2;
}

// The condensed generation shows one line per asset: its allocation rows summed.
double TnRukDPRelacGeralBem::EncargoLinha(bool acumulado) const {
    const int visao = VisaoLinha();
    if (FModelo != 1) {
        // The charges are keyed by allocation, so the asset's entries are found by going through
        // the whole map. Two allocations with accumulated charges of 300 and 200 give 500 on the
        // single line.
        const qint64 bem = qint64(num(m_f->CODIGOBEM));
        double soma = 0;
        // std::as_const keeps the range loop from detaching, that is copying, the shared Qt
        // container.
        for (const encargos::EncargoAlocacao& a : std::as_const(m_porAlocacao))
            if (a.bem == bem)
                soma += acumulado ? a.total[visao] : a.mes[visao];
        return RoundValor(soma);
    }
    // In the detailed listing a row stands for one allocation and takes that entry alone. A key
    // that is not in the map yields a default-constructed entry, not an error.
    const encargos::EncargoAlocacao a = m_porAlocacao.value(qint64(num(m_f->CODIGOALOCACAO)));
    return acumulado ? a.total[visao] : a.mes[visao];
}

double TnRukDPRelacGeralBem::EncAcumulado(TnClientDataSet&) const { return EncargoLinha(true); }

double TnRukDPRelacGeralBem::EncPeriodo(TnClientDataSet&) const { return EncargoLinha(false); }

// Gives the acquisition value that belongs to the row. The condensed line stands for the whole
// asset and takes the full value; a detailed row takes the part of its allocation, in proportion
// to "vivo". With a value of 10000 and weights 3 and 1, the two allocations show 7500 and 2500.
double TnRukDPRelacGeralBem::ValorAquisicao() const {
    const LeitorRelacGeral& f = *m_f;
    const double valor = num(f.VALAQUISICAO);
    if (FModelo != 1)
        return valor;
    const auto it = m_porAlocacao.constFind(qint64(num(f.CODIGOALOCACAO)));
    const double total = m_vivoBem.value(qint64(num(f.CODIGOBEM)));
    // Without an entry for the allocation, or with no weight to divide by, the full value is used;
    // the test also prevents a division by zero.
    if (it == m_porAlocacao.constEnd() || total <= 0)
        return valor;
    return RoundValor(valor * it->vivo / total);
}

void TnRukDPRelacGeralBem::Somar(TotalRelacGeral& total, TnClientDataSet& dados) {
    const LeitorRelacGeral& f = *m_f;
    // Several rows of one allocation (purchase documents) count once; each allocation row holds its share.
    const qint64 alocacao = qint64(num(f.CODIGOALOCACAO));
    // Take an allocation of 1000 bought with two documents: it comes as two rows, both are printed
    // in the detailed listing, but the second one returns here and the total stays at 1000.
    if (total.bens.contains(alocacao))
        return;
    total.bens.insert(alocacao);
    const double valor = ValorAquisicao();
    const double acumulado = EncAcumulado(dados);
    total.valAquisicao += valor;
    total.encAcumulado += acumulado;
    total.encPeriodo += EncPeriodo(dados);
    // Computed from the same two figures that the row shows, so the residual column adds up: 7500
    // less 1500 accumulated adds 6000.
    total.valResidual += valor - acumulado;
    // The last asset counted leaves its number here, and InserirTotal writes it in the total row
    // as the ordering value.
    total.numeroBem = num(f.NUMEROBEM);
}

// Label used by the allocation total. It is kept in AOldDescConta while the group is open, because
// by the time the total is written the cursor already stands on the next group.
QString TnRukDPRelacGeralBem::TextoConta(TnClientDataSet&) const {
    const LeitorRelacGeral& f = *m_f;
    return textoCodigo(val(f.CODIGOCONTA)) + QStringLiteral(" - ") + texto(f.DESCRCONTA);
}

QString TnRukDPRelacGeralBem::TextoContaRel(TnClientDataSet&) const {
    const LeitorRelacGeral& f = *m_f;
    return textoCodigo(val(f.CONTACTBREL)) + QStringLiteral(" - ") + texto(f.DESCRCONTAREL);
}

// Reads the short name from the database once per establishment and run, and remembers an absent
// name as empty so that it is not asked for again. Establishment 3 named "Centro" gives "Filial
// 0003 - Centro".
QString TnRukDPRelacGeralBem::TextoTituloEstab(int estab) {
    auto it = m_apelidos.constFind(estab);
    if (it == m_apelidos.constEnd()) {
        const QVariant v = conexao().PegarValorCampo(
            QStringLiteral("ESTAB"), QStringLiteral("APELIDOESTAB"),
            QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab"),
            {{QStringLiteral("pCodigoEmpresa"), ACodigoEmpresa}, {QStringLiteral("pCodigoEstab"), estab}});
        it = m_apelidos.insert(estab, v.isNull() ? QString() : v.toString());
    }
    return QStringLiteral("Filial ") + FormatFloat(QStringLiteral("0000"), estab) + QStringLiteral(" - ") + *it;
}

QString TnRukDPRelacGeralBem::TextoTituloContaRel(TnClientDataSet&) const {
    const LeitorRelacGeral& f = *m_f;
    return QStringLiteral("Conta Contábil: ") + texto(f.CLASSIFCONTAREL) + QStringLiteral(" - ") + textoCodigo(val(f.CONTACTBREL))
           + QStringLiteral(" - ") + texto(f.DESCRCONTAREL);
}

// Doubles as the description of the condensed lines, which is why it reads the allocation from the
// current row and not from the FOld values.
QString TnRukDPRelacGeralBem::TextoTituloAlocacao(TnClientDataSet&) {
    const LeitorRelacGeral& f = *m_f;
    return ARecuoContaRel + GetDescAlocacao() + QStringLiteral(": ") + texto(f.CLASSIFCONTA) + QStringLiteral(" - ")
           + textoCodigo(val(f.CODIGOCONTA)) + QStringLiteral(" - ") + texto(f.DESCRCONTA);
}

// The title takes its group keys from the current row, so it must be written while the cursor
// stands on the first row of the group that it opens. The amount columns stay null.
void TnRukDPRelacGeralBem::InserirTitulo(TnClientDataSet&, const QString& texto_, int tipo) {
    const LeitorRelacGeral& f = *m_f;
    TnClientDataSet& r = *m_cds;
    r.Append();
    if (FRelacionarContaCtb)
        r.FieldByName(QStringLiteral("CONTACTBREL")).SetAsVariant(val(f.CONTACTBREL));
    r.FieldByName(QStringLiteral("CODIGOCONTA")).SetAsVariant(val(f.CODIGOCONTA));
    r.FieldByName(QStringLiteral("CODIGOESTAB")).SetAsVariant(val(f.CODIGOESTAB));
    r.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(texto_);
    r.FieldByName(QStringLiteral("TIPOREGISTRO")).SetAsInteger(tipo);
    r.Post();
}

// Writes one total row and empties the total afterwards. The keys come from the FOld values, since
// the cursor may already be on the next group or past the end; the row thus still belongs to the
// group that it closes. Calling it twice for one group would add a second row of zeros.
void TnRukDPRelacGeralBem::InserirTotal(TotalRelacGeral& total, const QString& texto_, int tipo, bool totalBem) {
    TnClientDataSet& r = *m_cds;
    r.Append();
    r.FieldByName(QStringLiteral("CODIGOCONTA")).SetAsFloat(FOldConta);
    if (FRelacionarContaCtb)
        r.FieldByName(QStringLiteral("CONTACTBREL")).SetAsFloat(FOldContaRel);
    r.FieldByName(QStringLiteral("CODIGOESTAB")).SetAsInteger(FOldEstab);
    r.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(texto_);
    r.FieldByName(QStringLiteral("VALAQUISICAO")).SetAsFloat(total.valAquisicao);
    r.FieldByName(QStringLiteral("VALRESIDUAL")).SetAsFloat(total.valResidual);
    r.FieldByName(QStringLiteral("ENCACUMULADO")).SetAsFloat(total.encAcumulado);
    r.FieldByName(QStringLiteral("ENCPERIODO")).SetAsFloat(total.encPeriodo);
    r.FieldByName(QStringLiteral("TIPOREGISTRO")).SetAsInteger(tipo);
    r.FieldByName(QStringLiteral("ADICAO")).SetAsInteger(9999);
    r.FieldByName(QStringLiteral("NUMEROBEM")).SetAsFloat(total.numeroBem);
    r.FieldByName(QStringLiteral("EhTotalBem")).SetAsBoolean(totalBem);
    r.Post();
    // Resetting here means that the next group starts from zero without its caller having to
    // remember it.
    total.Zerar();
}

// Uses the asset number, not the asset code, so an asset and its additions share one total. Number
// 42 prints as "*** Total Bem 0000000042".
void TnRukDPRelacGeralBem::TotalBem() {
    InserirTotal(ATotalBem, ARecuoContaRel + QStringLiteral("*** Total Bem ") + FormatFloat(QStringLiteral("0000000000"), FOldBem),
                 TipoRegistroRelacGeral::Bem, true);
}

// Needs AOldDescConta as it was during the group, so it has to be called before the description
// moves on to the new row. The same holds for the related-account and establishment totals below
// and their own descriptions.
void TnRukDPRelacGeralBem::TotalAlocacao() {
    InserirTotal(ATotalConta, ARecuoContaRel + QStringLiteral("*** Total ") + GetDescAlocacao() + QLatin1Char(' ') + AOldDescConta,
                 TipoRegistroRelacGeral::TotalAlocacao);
}

void TnRukDPRelacGeralBem::TotalContaRel() {
    InserirTotal(ATotalContaRel, QStringLiteral("*** Total Conta Contábil ") + AOldDescContaRel, TipoRegistroRelacGeral::TotalContaRel);
}

void TnRukDPRelacGeralBem::TotalEstab() {
    InserirTotal(ATotalEstab, QStringLiteral("*** Total ") + AOldDescEstab, TipoRegistroRelacGeral::TotalEstab);
}

void TnRukDPRelacGeralBem::TotalPeriodo() {
    // The parameter range is named also when each month is listed separately.
    InserirTotal(ATotalPeriodo,
                 QStringLiteral("*** Total Periodo ") + ADataInicial.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ")
                     + ADataFinal.toString(QStringLiteral("dd/MM/yyyy")),
                 TipoRegistroRelacGeral::TotalPeriodo);
}

// Appends one row per query row, so an allocation with several purchase documents appears once for
// each of them with the same amounts. The amounts are those of the allocation, not of the whole
// asset.
void TnRukDPRelacGeralBem::InserirDetalhado(TnClientDataSet& dados) {
    const LeitorRelacGeral& f = *m_f;
    TnClientDataSet& r = *m_cds;
    const double valor = ValorAquisicao();
    const double acumulado = EncAcumulado(dados);
    const double periodo = EncPeriodo(dados);
    const int tipo = inteiro(f.TIPODEPRECIACAO);
    double quota = 0;
    QString desc, valTipo;
    // The quota depends on the depreciation type. Type 2 spreads the row's share over the useful
    // life: 6000 over 60 months gives 100. Types 3, 4 and 5 have no fixed monthly amount here and
    // show the charge of the step; everything else, a null type included, goes by the yearly rate.
    switch (tipo) {
    case 2: quota = CalcularQuotaMensalLinhaReta(valor, inteiro(f.VIDAUTIL)); break;
    case 3:
    case 4:
    case 5: quota = periodo; break;
    default: quota = CalcularQuotaMensalFiscal(valor, num(f.PERCENTUALENCARGO)); break;
    }
    // Chooses the label and the value that describe the type: the rate for type 1, a life such as
    // "60 Meses" for types 2, 3 and 5, and the production capacity with its unit for type 4. An
    // unlisted type leaves both texts empty, although it still gets a quota above.
    switch (tipo) {
    case 1:
        desc = QStringLiteral("Taxa......:");
        valTipo = FormatFloat(QStringLiteral("0.00"), num(f.PERCENTUALENCARGO)) + QStringLiteral(" %");
        break;
    case 2:
    case 3:
    case 5:
        desc = QStringLiteral("Vida Útil.:");
        valTipo = QString::number(inteiro(f.VIDAUTIL)) + QStringLiteral(" Meses");
        break;
    case 4:
        desc = QStringLiteral("Capacidade de Produção:");
        valTipo = textoNumero(val(f.PRODUCAOTOTALUNIDADES)) + QLatin1Char(' ') + texto(f.UNIDADEMEDIDA);
        break;
    default: break;
    }
    r.Append();
    if (FRelacionarContaCtb)
        r.FieldByName(QStringLiteral("CONTACTBREL")).SetAsVariant(val(f.CONTACTBREL));
    // Copies through val(), so a null in the query stays null in the listing and does not turn
    // into 0 or an empty date.
    const auto copiar = [&r](const char* campo, const TnField* origem) { r.FieldByName(QString::fromLatin1(campo)).SetAsVariant(val(origem)); };
    copiar("CODIGOCONTA", f.CODIGOCONTA);
    copiar("CODIGOESTAB", f.CODIGOESTAB);
    copiar("CODIGOBEM", f.CODIGOBEM);
    // Padding on the left aligns plates of different length to the right: "A12" gets twelve blanks
    // in front to reach 15 characters.
    r.FieldByName(QStringLiteral("CHAPEIRA")).SetAsString(PreencherEsquerda(texto(f.CHAPEIRA), 15, QLatin1Char(' ')));
    copiar("NUMEROBEM", f.NUMEROBEM);
    copiar("SITUACAO", f.SITUACAO);
    copiar("DATASITUACAO", f.DATASITUACAO);
    copiar("ADICAO", f.ADICAO);
    copiar("DESCRICAO", f.DESCRICAO);
    copiar("QUANTIDADE", f.QUANTIDADE);
    copiar("DATAAQUISICAO", f.DATAAQUISICAO);
    r.FieldByName(QStringLiteral("VALAQUISICAO")).SetAsFloat(valor);
    r.FieldByName(QStringLiteral("ENCACUMULADO")).SetAsFloat(acumulado);
    r.FieldByName(QStringLiteral("ENCPERIODO")).SetAsFloat(periodo);
    r.FieldByName(QStringLiteral("VALRESIDUAL")).SetAsFloat(valor - acumulado);
    copiar("PERCENTUALENC", f.PERCENTUALENCARGO);
    r.FieldByName(QStringLiteral("QUOTAMENSAL")).SetAsFloat(quota);
    r.FieldByName(QStringLiteral("PERCDEPRECIADO")).SetAsFloat(acumulado * 100.0 / valor);
    r.FieldByName(QStringLiteral("DESCTIPODEPRECIACAO")).SetAsString(desc);
    r.FieldByName(QStringLiteral("VALTIPODEPRECIACAO")).SetAsString(valTipo);
    copiar("DATAGARANTIA", f.DATAGARANTIA);
    r.FieldByName(QStringLiteral("NUMEROCHAPEIRA")).SetAsString(texto(f.CHAPEIRA));
    copiar("NUMERONF", f.NUMERONF);
    copiar("ESPECIENF", f.ESPECIENF);
    copiar("VALORCONTABIL", f.VALORCONTABIL);
    copiar("SERIENF", f.SERIENF);
    copiar("DATALCTO", f.DATALCTO);
    copiar("CODIGOPESSOA", f.CODIGOPESSOA);
    copiar("NOMEPESSOA", f.NOMEPESSOA);
    copiar("INSCRFEDERAL", f.INSCRFEDERAL);
    copiar("CODIGOFAMILIA", f.CODIGOFAMILIA);
    copiar("DESCRICAOFAMILIA", f.DESCRICAOFAMILIA);
    r.FieldByName(QStringLiteral("TIPOREGISTRO")).SetAsInteger(TipoRegistroRelacGeral::Bem);
    // Marks the row with the last day of the month in which the step ends, even when the step
    // stops earlier: an end of 10/03 is stored as 31/03.
    r.FieldByName(QStringLiteral("PERIODO")).SetAsDate(FimDoMes(ADataFinalAux));
    r.Post();
}

// Writes the condensed line of an asset. ValorAquisicao returns the full value and EncargoLinha
// the sum over the asset's allocations, since both test the model, so value, charges and residual
// cover the same whole asset.
void TnRukDPRelacGeralBem::InserirSintetico(TnClientDataSet& dados) {
    const LeitorRelacGeral& f = *m_f;
    TnClientDataSet& r = *m_cds;
    const double valor = ValorAquisicao();
    const double acumulado = EncAcumulado(dados);
    r.Append();
    // The description column carries the allocation's title here and not the asset's description;
    // the asset can be identified by CODIGOBEM, while its number, addition and document columns
    // stay null.
    r.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(TextoTituloAlocacao(dados));
    if (FRelacionarContaCtb)
        r.FieldByName(QStringLiteral("CONTACTBREL")).SetAsVariant(val(f.CONTACTBREL));
    r.FieldByName(QStringLiteral("CODIGOCONTA")).SetAsVariant(val(f.CODIGOCONTA));
    r.FieldByName(QStringLiteral("CODIGOESTAB")).SetAsVariant(val(f.CODIGOESTAB));
    r.FieldByName(QStringLiteral("CODIGOBEM")).SetAsVariant(val(f.CODIGOBEM));
    r.FieldByName(QStringLiteral("VALAQUISICAO")).SetAsFloat(valor);
    r.FieldByName(QStringLiteral("ENCACUMULADO")).SetAsFloat(acumulado);
    r.FieldByName(QStringLiteral("ENCPERIODO")).SetAsFloat(EncPeriodo(dados));
    r.FieldByName(QStringLiteral("VALRESIDUAL")).SetAsFloat(valor - acumulado);
    r.FieldByName(QStringLiteral("TIPOREGISTRO")).SetAsInteger(TipoRegistroRelacGeral::Bem);
    r.Post();
}

// Constructed during static initialisation, so the class is registered under this name without any
// call from the code above.
static const nClassRegistrar<TnRukDPRelacGeralBem> reg("TnRukDPRelacGeralBem");
