/*
 * Creates copies of an asset, including the additions the person picks. DuplicarBem loads the
 * source, asks for the number of copies, offers the additions, builds an editable list of new
 * assets and saves it. A step that returns false ends the run before anything is saved. The steps
 * pass their data through members: the source, the quantity and the two dialogs, whose data sets
 * hold the rows between steps. Saving happens in one transaction, after the last dialog.
 */
#include "assets/RukServicoDuplicarBem.h"

#include "base/ConfiguracaoRuk.h"
#include "base/CopiaBem.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Valores.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "fields/Dicionario.h"
#include "registry/Registry.h"

namespace {

// Field names are plain Latin-1 text, while labels contain accents and so are read as UTF-8.
void rotular(TnClientDataSet& ds, const char* campo, const char* rotulo) {
    ds.FieldByName(QString::fromLatin1(campo)).SetDisplayLabel(QString::fromUtf8(rotulo));
}

}  // namespace

// ---------------------------------------------------------------- dialogs

TnRukFrmDuplicarAdicoes::TnRukFrmDuplicarAdicoes() : m_dados(std::make_unique<TnClientDataSet>()) {
    TnFieldDefs& d = m_dados->FieldDefs();
    d.Add(QStringLiteral("DESCRICAO"), TnFieldType::String, 300);
    d.Add(QStringLiteral("NUMEROBEM"), TnFieldType::Integer);
    d.Add(QStringLiteral("ADICAO"), TnFieldType::SmallInt);
    d.Add(QStringLiteral("DUPLICAR"), TnFieldType::String, 1);
    d.Add(QStringLiteral("VALOR"), TnFieldType::Float);
    m_dados->CreateDataSet();
    rotular(*m_dados, "DESCRICAO", "Descrição do Bem");
    rotular(*m_dados, "NUMEROBEM", "Número do Bem");
    rotular(*m_dados, "ADICAO", "Adição");
    rotular(*m_dados, "DUPLICAR", "Duplicar ");
    // Hidden from the person but still needed: the value travels from here to the list of new
    // assets and into the insert.
    m_dados->FieldByName(QStringLiteral("VALOR")).SetVisible(false);
    // The field is given the address of this definition, so it is a member that lives as long as
    // the dialog and not a local variable.
    m_simNao = TnDicionario::NovaDefinicao(QStringLiteral("DUPLICAR"), QStringLiteral("DICSIMNAO"));
    m_dados->FieldByName(QStringLiteral("DUPLICAR")).setDefinicao(&m_simNao);
    // New rows start marked, so an addition is copied unless the person clears the mark.
    // CriarListaBens compares with the same text "1".
    m_dados->AfterInsert = [](TnClientDataSet& ds) { ds.FieldByName(QStringLiteral("DUPLICAR")).SetAsString(QStringLiteral("1")); };
}

TnRukFrmDuplicarAdicoes::~TnRukFrmDuplicarAdicoes() = default;

bool TnRukFrmDuplicarAdicoes::Exibir() {
    // Filled by the service; the person changes only the description and the mark.
    m_dados->FieldByName(QStringLiteral("NUMEROBEM")).SetReadOnly(true);
    m_dados->FieldByName(QStringLiteral("ADICAO")).SetReadOnly(true);
    // Filling the rows leaves the cursor on the last one; the grid should open on the first.
    m_dados->First();
    return Sessao::atual().dialogs().nDlgGrade(*m_dados, QStringLiteral("Adições"), 656, 295);
}

TnRukFrmDuplicarBem::TnRukFrmDuplicarBem() : m_dados(std::make_unique<TnClientDataSet>()) {
    TnFieldDefs& d = m_dados->FieldDefs();
    // Spelt with S like the RUKBEM column, unlike DESCRICAO in the additions dialog. Fields are
    // looked up by text, so the two spellings cannot be exchanged.
    d.Add(QStringLiteral("DESCRISAO"), TnFieldType::String, 300);
    // A floating field holds whole numbers exactly up to 2^53, and the display format set below
    // shows them without decimals. GravarNovosBens converts the number back to an integer.
    d.Add(QStringLiteral("NUMEROBEM"), TnFieldType::Float);
    d.Add(QStringLiteral("ADICAO"), TnFieldType::Integer);
    d.Add(QStringLiteral("NUMEROCHAPEIRA"), TnFieldType::String, 15);
    d.Add(QStringLiteral("VALOR"), TnFieldType::Float);
    m_dados->CreateDataSet();
    rotular(*m_dados, "DESCRISAO", "Descrição");
    rotular(*m_dados, "NUMEROBEM", "Número");
    rotular(*m_dados, "ADICAO", "Adição");
    rotular(*m_dados, "NUMEROCHAPEIRA", "Chapeira");
    m_dados->FieldByName(QStringLiteral("NUMEROBEM")).SetDisplayFormat(QStringLiteral("0"));
    m_dados->FieldByName(QStringLiteral("VALOR")).SetVisible(false);
}

TnRukFrmDuplicarBem::~TnRukFrmDuplicarBem() = default;

// The column is shown whenever the company uses this control, even if the source has no number and
// the cells start empty, so that the person can type one.
bool TnRukFrmDuplicarBem::Exibir(bool mostrarChapeira) {
    m_dados->FieldByName(QStringLiteral("NUMEROCHAPEIRA")).SetVisible(mostrarChapeira);
    m_dados->First();
    return Sessao::atual().dialogs().nDlgGrade(*m_dados, QStringLiteral("Novos Bens Criados"), 656, 295);
}

// ---------------------------------------------------------------- service

void TnRukServicoDuplicarBem::DuplicarBem(qint64 codigoBem) {
    // Its destructor runs on each way out of DuplicarBem: success, cancel or exception. It is
    // declared before the members are filled, so neither dialogs nor source remain in the service
    // for the next call.
    struct Fim {
        TnRukServicoDuplicarBem& s;
        ~Fim() {
            s.FForm.reset();
            s.FFormAdicoes.reset();
            s.FBemOriginal.reset();
        }
    } fim{*this};
    FBemOriginal = TnRukRepositorioBem::BemPeloCodigo(codigoBem);
    if (!FBemOriginal)
        throw nException(QStringLiteral("Bem %1 não encontrado.").arg(codigoBem));
    // The order matters and the short circuit keeps it: CriarListaBens needs both the quantity and
    // the filled additions dialog, and a cancelled step prevents the following ones from opening.
    if (!RecolherInformacoes() || !SelecionarAdicoes(codigoBem) || !CriarListaBens())
        return;
    GravarNovosBens();
}

bool TnRukServicoDuplicarBem::RecolherInformacoes() {
    QString resposta;
    if (!Sessao::atual().dialogs().nInputQueryBox(QStringLiteral("DICINTEIRO4"), QStringLiteral("Dados Adicionais"),
                                                  QStringLiteral("Informe a quantidade de cópias"),
                                                  QStringLiteral("Informe o número de bens a serem criados baseados no atual"), resposta))
        return false;
    bool ok = false;
    // toInt reports failure for empty text, letters and numbers too large for an int. These, like
    // 0 or a negative number, give 0 and end the run without a message; " 3 " is trimmed and gives
    // 3.
    FQuantidade = resposta.trimmed().toInt(&ok);
    if (!ok || FQuantidade < 0)
        FQuantidade = 0;
    return FQuantidade > 0;
}

// The inner select turns the asset's code into its number, and the outer one takes the rows with
// that number in the company. If number 100 has additions 0, 1 and 2, the three are offered
// whichever of them the service was called with.
bool TnRukServicoDuplicarBem::SelecionarAdicoes(qint64 codigoBem) {
    FFormAdicoes = std::make_unique<TnRukFrmDuplicarAdicoes>();
    TnClientDataSet& adicoes = FFormAdicoes->MTEhAdicoes();
    // The additions of the source's own company: the company last set elsewhere may be another one.
    const auto ds = Sessao::atual().nDMConexao().ExecutarSQL(
        QStringLiteral("SELECT PB.DESCRISAO, PB.NUMEROBEM, PB.ADICAO, PB.VALOR FROM RUKBEM PB WHERE PB.NUMEROBEM IN "
                       "(SELECT PB2.NUMEROBEM FROM RUKBEM PB2 WHERE PB2.CODIGOBEM = :pCodigoBem) AND PB.CODIGOEMPRESA = :pCodigoEmpresa "
                       "ORDER BY PB.NUMEROBEM, PB.ADICAO"),
        {{QStringLiteral("pCodigoBem"), ValorGrande(codigoBem)}, {QStringLiteral("pCodigoEmpresa"), FBemOriginal->CodigoEmpresa()}});
    // Each reference is looked up once and then serves the current row, whichever that is, which
    // saves a search by name per row. The positions 0 to 3 read below follow the column order of
    // the select.
    TnField& aDescricao = adicoes.FieldByName(QStringLiteral("DESCRICAO"));
    TnField& aNumerobem = adicoes.FieldByName(QStringLiteral("NUMEROBEM"));
    TnField& aAdicao = adicoes.FieldByName(QStringLiteral("ADICAO"));
    TnField& aValor = adicoes.FieldByName(QStringLiteral("VALOR"));
    for (ds->First(); !ds->Eof(); ds->Next()) {
        adicoes.Append();
        aDescricao.SetAsVariant(ds->Value(0));
        aNumerobem.SetAsVariant(ds->Value(1));
        aAdicao.SetAsVariant(ds->Value(2));
        aValor.SetAsVariant(ds->Value(3));
        adicoes.Post();
    }
    return FFormAdicoes->Exibir();
}

bool TnRukServicoDuplicarBem::CriarListaBens() {
    TnClientDataSet& adicoes = FFormAdicoes->MTEhAdicoes();
    struct Adicao {
        QString descricao;
        double valor;
    };
    QList<Adicao> escolhidas;
    TnField& aDuplicar = adicoes.FieldByName(QStringLiteral("DUPLICAR"));
    TnField& aDescricao = adicoes.FieldByName(QStringLiteral("DESCRICAO"));
    TnField& aValor = adicoes.FieldByName(QStringLiteral("VALOR"));
    // The description is taken from the dialog and not from the database, so a text the person
    // edited there goes into the copies.
    for (adicoes.First(); !adicoes.Eof(); adicoes.Next())
        if (aDuplicar.AsString() == QLatin1String("1"))
            escolhidas.append({aDescricao.AsString(), aValor.AsFloat()});
    // With no mark left there is nothing to copy, and the run ends as after a cancel.
    if (escolhidas.isEmpty())
        return false;

    const int empresa = FBemOriginal->CodigoEmpresa();
    // Comes before the question about UsaControleChapeira, so that it is asked for the source's
    // company and not for one set earlier.
    ControleRuk().SetCodigoEmpresa(empresa);
    const bool chapeira = ControleRuk().UsaControleChapeira();
    // Two separate conditions: the company's setting decides whether the column is shown, while
    // numbers are proposed only if the source has one too.
    const bool comChapeira = chapeira && !FBemOriginal->NumeroChapeira().trimmed().isEmpty();
    // Asked once per run; the copies count on from this number in memory.
    const qint64 proximo = Sessao::atual().nDMConexao().PegarProximoCodigo(QStringLiteral("RUKBEM"), QStringLiteral("NUMEROBEM"),
                                                                           QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa"), 0, 1,
                                                                           {{QStringLiteral("pCodigoEmpresa"), empresa}});

    FForm = std::make_unique<TnRukFrmDuplicarBem>();
    TnClientDataSet& bens = FForm->cdsBem();
    TnField& bDescrisao = bens.FieldByName(QStringLiteral("DESCRISAO"));
    TnField& bNumerobem = bens.FieldByName(QStringLiteral("NUMEROBEM"));
    TnField& bAdicao = bens.FieldByName(QStringLiteral("ADICAO"));
    TnField& bValor = bens.FieldByName(QStringLiteral("VALOR"));
    TnField& bNumerochapeira = bens.FieldByName(QStringLiteral("NUMEROCHAPEIRA"));
    // One number per copy and one row per chosen addition. With 2 copies, 3 additions and a next
    // number of 501, the rows are 501 with additions 0, 1, 2 and then 502 with 0, 1, 2.
    for (int i = 0; i < FQuantidade; ++i)
        for (int p = 0; p < escolhidas.size(); ++p) {
            const qint64 numero = proximo + i;
            bens.Append();
            bDescrisao.SetAsString(escolhidas.at(p).descricao);
            bNumerobem.SetAsFloat(double(numero));
            // The addition is the position among the chosen ones, not the source's number:
            // choosing 0 and 2 gives 0 and 1.
            bAdicao.SetAsInteger(p);
            bValor.SetAsFloat(escolhidas.at(p).valor);
            // The proposal joins the digits of number and addition: 501 and 1 give "5011".
            if (comChapeira)
                bNumerochapeira.SetAsString(QString::number(numero) + QString::number(p));
            bens.Post();
        }
    // Locked only now, because the loop above had to write these fields.
    bNumerobem.SetReadOnly(true);
    bens.FieldByName(QStringLiteral("ADICAO")).SetReadOnly(true);
    return FForm->Exibir(chapeira);
}

void TnRukServicoDuplicarBem::GravarNovosBens() {
    Connection& c = Sessao::atual().nDMConexao();
    const qint64 origem = FBemOriginal->CodigoBem();
    // This list drives the insert's columns, its markers and the select on the source, and values
    // are matched by position. A column added here is therefore copied with no other change, but
    // it must not be one the insert already names, such as VALOR.
    static const QStringList copiadas{QStringLiteral("CODIGOEMPRESA"),
                                      QStringLiteral("DATAAQUISICAO"),
                                      QStringLiteral("TIPOPATRIMONIO"),
                                      QStringLiteral("DATAINCORPORACAO"),
                                      QStringLiteral("QUANTIDADE"),
                                      QStringLiteral("CODIGOGRUPO"),
                                      QStringLiteral("CHAVELCTOFISENT"),
                                      QStringLiteral("DATAGARANTIA"),
                                      QStringLiteral("TIPOLANCAMENTOCONTABIL"),
                                      QStringLiteral("SITUACAO"),
                                      QStringLiteral("DATASITUACAO"),
                                      QStringLiteral("BEMAGLUTINADO"),
                                      QStringLiteral("DATAFINALDEPRFISCAL"),
                                      QStringLiteral("DATAFINALDEPRSOCIETARIA")};
    // Markers are the column name after ":p", as in :pQUANTIDADE; the loop that fills the
    // parameters builds the same names.
    QStringList marcas;
    for (const QString& col : copiadas)
        marcas << QStringLiteral(":p") + col;
    const QString inserirBem = QStringLiteral(
                                   "INSERT INTO RUKBEM (CODIGOBEM, NUMEROBEM, ADICAO, VALOR, DESCRISAO, NUMEROCHAPEIRA, %1) "
                                   "VALUES (:pChave, :pNumero, :pAdicao, :pValor, :pDescricao, :pChapeira, %2)")
                                   .arg(copiadas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
    TnClientDataSet& bens = FForm->cdsBem();
    try {
        // Covers the whole list: the commit comes after the last asset, so a failure in any of
        // them leaves before it is reached.
        Transacao t(c);
        // Read once for all new assets. The columns in copiadas and the dependent rows come from
        // the asset the service was called with; a chosen addition contributes its description and
        // value.
        const auto fonte = c.ExecutarSQL(
            QStringLiteral("SELECT %1 FROM RUKBEM WHERE CODIGOBEM = :pOrigem").arg(copiadas.join(QStringLiteral(", "))),
            {{QStringLiteral("pOrigem"), ValorGrande(origem)}});
        if (fonte->IsEmpty())
            throw nException(QStringLiteral("Bem %1 não encontrado.").arg(origem));
        TnField& bNumerobem = bens.FieldByName(QStringLiteral("NUMEROBEM"));
        TnField& bAdicao = bens.FieldByName(QStringLiteral("ADICAO"));
        TnField& bValor = bens.FieldByName(QStringLiteral("VALOR"));
        TnField& bDescrisao = bens.FieldByName(QStringLiteral("DESCRISAO"));
        TnField& bNumerochapeira = bens.FieldByName(QStringLiteral("NUMEROCHAPEIRA"));
        for (bens.First(); !bens.Eof(); bens.Next()) {
            // The code is taken before the insert because the copies of the dependent rows need it
            // as well.
            FChaveNovoBem = c.PegarProximaSequence(QStringLiteral("GEN_CODIGOBEM"));
            SqlParams p{{QStringLiteral("pChave"), ValorGrande(FChaveNovoBem)},
                        {QStringLiteral("pNumero"), ValorGrande(qint64(bNumerobem.AsFloat()))},
                        {QStringLiteral("pAdicao"), bAdicao.AsInteger()},
                        {QStringLiteral("pValor"), bValor.AsFloat()},
                        {QStringLiteral("pDescricao"), bDescrisao.AsString()}};
            const QString chapeira = bNumerochapeira.AsString();
            // A blank entry is stored as a null of string type, not as empty text.
            p.set(QStringLiteral("pChapeira"), chapeira.trimmed().isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(chapeira));
            for (int i = 0; i < copiadas.size(); ++i)
                p.set(QStringLiteral("p") + copiadas.at(i), fonte->ValueAt(0, i));
            c.ExecutarSQLDireto(inserirBem, p);
            // Rows with a code of their own are copied with the key column and its generator
            // named, so that they get new codes. Tables copied without these, such as RUKCFGDACON,
            // have the asset's code in their key, and the new asset can keep the same SEQ.
            CopiarLinhasBem(c, QStringLiteral("RUKBEMCONTACONTABIL"), origem, FChaveNovoBem, {}, QStringLiteral("CODIGOBEMCONTACONTABIL"),
                            QStringLiteral("GEN_CODIGOBEMCONTACONTABIL"));
            CopiarLinhasBem(c, QStringLiteral("RUKCFGBEM"), origem, FChaveNovoBem, {}, QStringLiteral("CODIGOCFGBEM"),
                            QStringLiteral("GEN_CODIGOCFGBEM"));
            CopiarLinhasBem(c, QStringLiteral("RUKCFGDACON"), origem, FChaveNovoBem, {}, {}, {});
            CopiarLinhasBem(c, QStringLiteral("RUKCREDITODACON"), origem, FChaveNovoBem, {}, {}, {});
            // Restricts the copy to links of document type 0; the text starts with AND because it
            // extends a condition.
            CopiarLinhasBem(c, QStringLiteral("RUKBEMDOCUMENTOFISCAL"), origem, FChaveNovoBem, QStringLiteral(" AND TIPODOCUMENTO = 0"), {}, {});
            CopiarLinhasBem(c, QStringLiteral("RUKBEMGRUPODETALHE"), origem, FChaveNovoBem, {}, {}, {});
            // Stored charges are copied too, whereas write-offs, transfers, produced units and
            // revaluations are not among the tables copied here.
            CopiarLinhasBem(c, QStringLiteral("RUKENCCONTACONTABIL"), origem, FChaveNovoBem, {}, QStringLiteral("CODIGOENCCONTACONTABIL"),
                            QStringLiteral("GEN_CODIGOENCCONTACONTABIL"));
        }
        t.commit();
    } catch (const EAbort&) {
        // Passed on unchanged and caught ahead of nException, so an abort does not get the error
        // text added below.
        throw;
    } catch (const nException& e) {
        throw nException(QStringLiteral("Erro ao gravar os bens: ") + e.message());
    }
    // Follows the commit, so the refreshed asset register can read the new rows.
    AtualizarDM(QStringLiteral("TnRukDMRUKBEM"), {}, FBemOriginal->CodigoEmpresa());
    Sessao::atual().dialogs().nShowMessage(QStringLiteral("Novos bens criados com sucesso."));
}

// The class is named twice, as type and as text, and a rename has to change both.
TnRukServicoDuplicarBem& ServicoDuplicarBem() {
    return CriarUtilitarios().Obter<TnRukServicoDuplicarBem>(QStringLiteral("TnRukServicoDuplicarBem"));
}
