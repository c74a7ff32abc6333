/*
 * Builds a statement of asset balances and movements over a date range, as rows of one client
 * dataset. ValidarDado turns the parameters into the members Executar relies on, so it has to run
 * first. Executar calls GerarGrupo for the fixed asset accounts and, when accounts were given, for
 * the intangible ones; each call reads through saldosbem::Leitor, chains the movements of each
 * place into rows, and writes a title, the details and a total. InserirTotal sums detail rows
 * already in the dataset, so it must follow them, and the general total comes last.
 */
#include "reports/nRukDPMovimentacaoGeral.h"

#include "base/CodigosBem.h"
#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "data/CriarDataSet.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "db/SQLDataSet.h"
#include "process/EnParam.h"
#include "process/FraProgresso.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"
#include "reports/SaldosBemVisao.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <memory>

namespace {

using saldosbem::Local;
namespace TipoMov = saldosbem::TipoMov;

// The result's fields; hidden: the row kinds and the balances the totals take.
const TnCampoDataSet kCampos[] = {
    {"TIPOMOV", TnFieldType::Integer, 0, nullptr, false},
    {"CODIGOEMPRESA", TnFieldType::Integer, 0, "Empresa"},
    {"CODIGOESTAB", TnFieldType::Integer, 0, "Estab."},
    {"CODIGOBEM", TnFieldType::Float, 0, "Código Bem"},
    {"NUMEROBEM", TnFieldType::Float, 0, "Número Bem"},
    {"NUMEROCHAPEIRA", TnFieldType::String, 15, "Chapeira"},
    {"DATAGARANTIA", TnFieldType::Date, 0, "Data Garantia"},
    {"DESCRICAOBEM", TnFieldType::String, 300, "Descrição"},
    {"CONTACTB", TnFieldType::Float, 0, "Conta Contábil"},
    {"DESCRICAOCONTACTB", TnFieldType::String, 50, "Descrição Conta"},
    {"DATA", TnFieldType::Date, 0, "Data Movimentação"},
    {"TIPO", TnFieldType::String, 25, "Movimento"},
    {"AQUISICOES", TnFieldType::Currency, 0, "Aquisições", true, "#,##0.00"},
    {"BAIXAS", TnFieldType::Currency, 0, "Baixas", true, "#,##0.00"},
    {"DEPRECIACAO", TnFieldType::Currency, 0, "Depreciação", true, "#,##0.00"},
    {"DEPRECIACAO_TOTALIZAR", TnFieldType::Currency, 0, nullptr, false},
    {"SALDOINICIAL", TnFieldType::Currency, 0, "Saldo Inicial", true, "#,##0.00"},
    {"SALDOFINAL", TnFieldType::Currency, 0, "Saldo Final", true, "#,##0.00"},
    {"SALDOFINAL_TOTALIZAR", TnFieldType::Currency, 0, nullptr, false},
    {"PERCENTUALENCARGO", TnFieldType::Float, 0, "% Encargo", true, "#,##0.00"},
    {"TAXAENCARGO", TnFieldType::Float, 0, "Taxa Encargo", true, "#,##0.00"},
    {"SALDOINICIAL_TOTALIZAR", TnFieldType::Currency, 0, nullptr, false},
    {"TIPOREGISTRO", TnFieldType::Integer, 0, nullptr, false},
};

// One row of a group before it goes into the result.
struct Linha {
    // The place is the unit of the balance chain; the code here uses its company, establishment,
    // account and asset. An asset found in two places therefore has two separate chains.
    Local local;
    QString tipo;
    QDate data;
    // Every amount starts at zero, so a row without a movement, or with only one side of it, still
    // adds up.
    Currency aquisicoes, baixas, depreciacao, saldoInicial, saldoFinal;
    bool primeira = true, ultima = true;  // of its place: they carry the balances the totals take
    // Running number in the order the rows are built; it breaks the last tie when the details are
    // sorted for display.
    int sequencia = 0;
};

// Kept as variants so that a null from the database can still be told from a value when the row is
// written.
struct DadosBem {
    QVariant numero, chapeira, garantia, descricao;
};

// On one day: the purchase first (an asset sold the day it came in still comes in), then both sides of
// a transfer, then the write-offs.
int ordemTipo(const QString& tipo) {
    if (tipo == TipoMov::Compra)
        return 0;
    if (tipo == TipoMov::TransfOrigem)
        return 1;
    // Whatever is neither a purchase nor a side of a transfer ranks last.
    return tipo == TipoMov::TransfDestino ? 2 : 3;
}

}  // namespace

TnRukDPMovimentacaoGeral::TnRukDPMovimentacaoGeral(QObject* owner) : TnDMPowerParamGrid(owner), m_cds(new TnClientDataSet) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Movimentação Geral");
    // The table order is also the screen order, since posicao counts up along it. A null caption,
    // dicionario or lista leaves the item as Add made it.
    const struct {
        const char* alias;
        const char* caption;
        bool requerido;
        const char* dicionario;
        bool multipla;
        const char* lista;
    } itens[] = {
        {"pModelo", "Modelo", true, nullptr, false, "Analítico=1;Sintético=2"},
        {"pFormaDeprec", "Forma de Depreciação", true, nullptr, false, "Fiscal=0;Societário=1;Valor Justo=2"},
        {"pDataInicial", "Data Inicial", true, "DICDATA", false, nullptr},
        {"pDataFinal", "Data Final", true, "DICDATA", false, nullptr},
        {"pCodigoEmpresa", nullptr, false, nullptr, true, nullptr},
        {"pCodigoEstab", nullptr, false, nullptr, true, nullptr},
        {"pContaCtbImo", "Conta Contábil Imobilizado", false, "CONTACTBIMOB", true, nullptr},
        {"pContaCtbInt", "Conta Contábil Intangível", false, "CONTACTB", true, nullptr},
        {"pListarTaxaEncargo", "Listar Taxa Encargo", true, "DICSIMNAO", false, nullptr},
        {"pOrdem", "Ordem", true, nullptr, false,
         "Código do Bem=1;Número Chapeira=2;Data Movimentação=3;Valor Saldo Final=4;Data Garantia=5;Número Bem=6"},
    };
    int posicao = 0;
    for (const auto& i : itens) {
        TnkxParamItem& item = p.Add(QString::fromLatin1(i.alias));
        item.posicao = posicao++;
        if (i.caption)
            item.caption = QString::fromUtf8(i.caption);
        item.requerido = i.requerido;
        if (i.dicionario)
            item.dicionario = QString::fromLatin1(i.dicionario);
        item.selecaoMultipla = i.multipla;
        if (i.lista) {
            // The list pairs each caption with the value the code tests later: "Sintético=2" is
            // what makes FModelo == 2 choose the summed layout, and the numbers of pOrdem are the
            // cases of the sort key in GerarGrupo.
            item.nomeValor = QString::fromUtf8(i.lista);
            item.controle = TnkxControle::ComboBox;
        }
    }
    p.ParamByName(QStringLiteral("pListarTaxaEncargo")).hint = QStringLiteral("Listar coluna Taxa Encargo");

    m_cds->setObjectName(QStringLiteral("cdsDados"));
    CriarCampos(*m_cds, kCampos);
    m_cds->SetLogChanges(false);
    AddDataSet(m_cds, QStringLiteral("cdsDados"));
    SetnClientDataSet(m_cds);
    // The style depends only on the hidden TIPOREGISTRO, so every row that is written must set it.
    // Details keep the default style; titles and both kinds of total become bold.
    SetEstiloLinha([](const TnClientDataSet& linha) {
        TnEstiloLinha e;
        switch (linha.FieldByName(QStringLiteral("TIPOREGISTRO")).AsInteger()) {
        case TipoRegistroMovimentacao::Titulo: e.tipo = TnEstiloLinha::Tipo::Titulo; break;
        case TipoRegistroMovimentacao::Total:
        case TipoRegistroMovimentacao::TotalGeral: e.tipo = TnEstiloLinha::Tipo::Total; break;
        default: break;
        }
        e.negrito = e.tipo != TnEstiloLinha::Tipo::Detalhe;
        return e;
    });
}

TnRukDPMovimentacaoGeral::~TnRukDPMovimentacaoGeral() = default;

void TnRukDPMovimentacaoGeral::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDPMovimentacaoGeral"));
    a.category = QStringLiteral("Processos");
    a.caption = QStringLiteral("Movimentação Geral");
    a.onExecute = handler;
    a.selecao = QStringLiteral("CodigoEmpresa");
    a.modulo = Modulo::Patrimonio;
    a.flagAdicional = false;
    a.SetControlaDireito(false);
}

// Reads and checks the parameters before a run, leaving the dates, the model, the view and the
// account and company selections in members for Executar and GerarGrupo.
void TnRukDPMovimentacaoGeral::ValidarDado() {
    TnDMPowerParamGrid::ValidarDado();
    if (!nConversao::paraData(Param(QStringLiteral("pDataInicial")).AsString().trimmed(), &FDataInicial) || !FDataInicial.isValid())
        throw nException(QStringLiteral("Valor inválido para Data Inicial"));
    if (!nConversao::paraData(Param(QStringLiteral("pDataFinal")).AsString().trimmed(), &FDataFinal) || !FDataFinal.isValid())
        throw nException(QStringLiteral("Valor inválido para Data Final"));
    // Equal dates pass, so a range of a single day is allowed.
    if (FDataFinal < FDataInicial)
        throw nException(QStringLiteral("A data inicial deve ser menor que a final"));
    FModelo = Param(QStringLiteral("pModelo")).AsInteger();
    FFormaDeprec = Param(QStringLiteral("pFormaDeprec")).AsInteger();
    FCodigoEmpresa = Param(QStringLiteral("pCodigoEmpresa")).AsString().trimmed();
    FCodigoEstab = Param(QStringLiteral("pCodigoEstab")).AsString().trimmed();
    FContaCtbImo = Param(QStringLiteral("pContaCtbImo")).AsString().trimmed();
    // Without intangible accounts there is no intangible group.
    FContaCtbInt = Param(QStringLiteral("pContaCtbInt")).AsString().trimmed();
    // The selections are parsed here only to find errors; the result is dropped and the text
    // itself goes on to the queries. An error is raised again as EnParam with the alias, which
    // tells which parameter it belongs to.
    for (const auto& [alias, texto] : {std::pair{"pCodigoEmpresa", FCodigoEmpresa}, std::pair{"pCodigoEstab", FCodigoEstab},
                                       std::pair{"pContaCtbImo", FContaCtbImo}, std::pair{"pContaCtbInt", FContaCtbInt}}) {
        try {
            ParseSelecao(texto);
        } catch (const nException& e) {
            throw EnParam(QString::fromLatin1(alias), e.message());
        }
    }
}

void TnRukDPMovimentacaoGeral::Executar() {
    TnDMPowerParamGrid::Executar();
    std::unique_ptr<TnFraProgresso> progresso(CriarProgresso());
    if (TemTela())
        progresso->MostrarTexto(QStringLiteral("Carregando movimentação..."));
    m_cds->EmptyDataSet();
    m_cds->DisableControls();
    // The destructor turns the controls back on and goes to the first row on every way out, also
    // when a query throws halfway through.
    struct Reabilitar {
        TnClientDataSet* ds;
        ~Reabilitar() {
            ds->EnableControls();
            ds->First();
        }
    } reabilitar{m_cds};
    m_cds->FieldByName(QStringLiteral("TAXAENCARGO")).SetVisible(Param(QStringLiteral("pListarTaxaEncargo")).AsBoolean());
    // The summed model has one row per company and account, so the columns that describe one
    // asset, establishment or movement are hidden. Visibility is set in both directions because
    // the same dataset serves the next run, which may use the other model.
    const bool sintetico = FModelo == 2;
    for (const char* n : {"CODIGOBEM", "NUMEROBEM", "NUMEROCHAPEIRA", "DATAGARANTIA", "DATA", "TIPO", "PERCENTUALENCARGO", "CODIGOESTAB"})
        m_cds->FieldByName(QString::fromLatin1(n)).SetVisible(!sintetico);
    m_sequencia = 0;

    // Balances and movements come from one state of the database.
    Transacao leitura(conexao(), true);
    // Empty fixed asset accounts don't skip this group, unlike the intangible one below; the empty
    // selection is passed on to the reader.
    GerarGrupo(1, FContaCtbImo);
    if (!FContaCtbInt.isEmpty())
        GerarGrupo(2, FContaCtbInt);
    // Nothing more is read from the database after this point: the general total is summed from
    // the client dataset.
    leitura.commit();
    // The 9 is only stored in the row's TIPOMOV; for a general total InserirTotal does not filter
    // by group.
    InserirTotal(9, TipoRegistroMovimentacao::TotalGeral, QStringLiteral("Total Geral"));
}

// Writes one group, in three steps: build the balance chain of every place, read the descriptions,
// then write the title, the details in the chosen model and the total. tipoMov 1 is the fixed
// asset group, and any other value gets the intangible title.
void TnRukDPMovimentacaoGeral::GerarGrupo(int tipoMov, const QString& contas) {
    // Any value other than 1 or 2 falls to the fiscal view.
    const auto visao = FFormaDeprec == 2   ? saldosbem::Visao::ValorJusto
                       : FFormaDeprec == 1 ? saldosbem::Visao::Societario
                                           : saldosbem::Visao::Fiscal;
    const saldosbem::Leitor leitor(conexao(), visao, saldosbem::Filtros{FCodigoEmpresa, FCodigoEstab, contas, {}});
    // The opening balance of a place is its opening value less the charges before the range: 1,000
    // with 300 already charged opens at 700.
    const QHash<Local, Currency> valores = leitor.ValoresAbertura(FDataInicial);
    const QHash<Local, Currency> encargosAntes = leitor.EncargosAntes(FDataInicial);
    const QList<saldosbem::Encargo> encargos = leitor.EncargosPeriodo(FDataInicial, FDataFinal);
    QList<saldosbem::Movimento> movimentos = leitor.Movimentos(FDataInicial, FDataFinal);
    // The chain below depends on this order, because a balance is never left under zero. With a
    // purchase and a write-off of 1,000 on one day, purchase first gives 1,000 and then 0; the
    // other way round the write-off would stop at 0 and the purchase would leave 1,000.
    std::stable_sort(movimentos.begin(), movimentos.end(), [](const saldosbem::Movimento& a, const saldosbem::Movimento& b) {
        return a.data != b.data ? a.data < b.data : ordemTipo(a.tipo) < ordemTipo(b.tipo);
    });

    QHash<Local, QList<saldosbem::Movimento>> porLocal;
    // The hash has no order of its own, so this list holds each place once, in the order it was
    // first met.
    QList<Local> locais;
    const auto incluir = [&](const Local& l) {
        if (!porLocal.contains(l)) {
            porLocal.insert(l, {});
            locais << l;
        }
    };
    // Movements arrive sorted and are appended, so each place's list is sorted as well.
    for (const saldosbem::Movimento& m : movimentos) {
        incluir(m.local);
        porLocal[m.local] << m;
    }
    // Adds places that were charged in the range but had no movement.
    for (const saldosbem::Encargo& e : encargos)
        incluir(e.local);
    // A place that held a balance and neither moved nor was charged still shows it.
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        if ((it.value() - encargosAntes.value(it.key())) != Currency())
            incluir(it.key());
    // Grouped by place so that the loop below looks only at a place's own charges.
    QHash<Local, QList<saldosbem::Encargo>> encargosPorLocal;
    for (const saldosbem::Encargo& e : encargos)
        encargosPorLocal[e.local] << e;

    // Each row covers the span from the previous movement of its place (or the range's start) to its
    // own date, the last one to the range's end: its depreciation is its place's charges ending in it.
    QList<Linha> linhas;
    for (const Local& l : locais) {
        const QList<saldosbem::Movimento>& movs = porLocal[l];
        const QList<saldosbem::Encargo>& encs = encargosPorLocal.value(l);
        Currency saldo = valores.value(l) - encargosAntes.value(l);
        // At least one row, so a place without movements still shows its balance and its charges.
        const int n = std::max<int>(1, int(movs.size()));
        QDate inicio = FDataInicial;
        for (int k = 0; k < n; ++k) {
            Linha li;
            li.local = l;
            li.sequencia = ++m_sequencia;
            // For a range from 1 January to 31 March with movements on 10 January and 20 February,
            // the first row covers 1 to 10 January and the second 11 January to 31 March. A single
            // movement takes the whole range, whatever its date.
            const QDate fim = k < n - 1 ? movs[k].data : FDataFinal;
            // Without a movement the type stays empty and the date invalid; the writing and
            // sorting code below tests for that.
            if (!movs.isEmpty()) {
                li.tipo = movs[k].tipo;
                li.data = movs[k].data;
                (TipoMov::Entrada(li.tipo) ? li.aquisicoes : li.baixas) = movs[k].valor;
            }
            // Both ends are inclusive, and the next span starts a day after this one ends, so no
            // charge is counted in two rows of a place.
            for (const saldosbem::Encargo& e : encs)
                if (e.data >= inicio && e.data <= fim)
                    li.depreciacao += e.valor;
            li.saldoInicial = saldo;
            // An opening of 1,000, a write-off of 200 and charges of 50 close at 750, which is
            // where the place's next row opens.
            li.saldoFinal = saldo + li.aquisicoes - li.baixas - li.depreciacao;
            // A result below zero is shown as zero, and the next row of the place starts from that
            // zero.
            if (li.saldoFinal < Currency())
                li.saldoFinal = Currency();
            saldo = li.saldoFinal;
            // The only row of a place is both first and last, and so carries both balances.
            li.primeira = k == 0;
            li.ultima = k == n - 1;
            linhas << li;
            // When two movements share a day, the second may start after its own end; its span is
            // then empty and the day's charges stay with the first.
            inicio = fim.addDays(1);
        }
    }

    // Descriptions, read once per group.
    QHash<qint64, DadosBem> bens;
    // Keyed by company and account, since the same account number can carry another description
    // and rate in another company.
    QHash<QPair<int, qint64>, QPair<QString, double>> contasPlano;
    QHash<qint64, double> percentuais;
    {
        const auto q = conexao().ExecutarSQL(
            QStringLiteral("SELECT PB.CODIGOBEM, PB.NUMEROBEM, PB.NUMEROCHAPEIRA, PB.DATAGARANTIA, PB.DESCRISAO FROM RUKBEM PB WHERE 1 = 1 %1")
                .arg(FilterInterval(QStringLiteral("PB.CODIGOEMPRESA"), FCodigoEmpresa)));
        // The hash covers the assets of the chosen companies, not just those in the rows, which
        // saves a query per row. A code that is missing reads as blank data through value().
        for (q->First(); !q->Eof(); q->Next())
            bens.insert(q->Value(0).toLongLong(), DadosBem{q->Value(1), q->Value(2), q->Value(3), q->Value(4)});
        const auto p = conexao().ExecutarSQL(
            QStringLiteral("SELECT PB.CODIGOEMPRESA, PB.CONTACTB, PB.DESCRCONTA, PB.TAXAENCARGO FROM PLANOESPEC PB WHERE 1 = 1 %1")
                .arg(FilterInterval(QStringLiteral("PB.CODIGOEMPRESA"), FCodigoEmpresa)));
        for (p->First(); !p->Eof(); p->Next())
            contasPlano.insert({p->Value(0).toInt(), p->Value(1).toLongLong()}, {p->Value(2).toString(), p->Value(3).toDouble()});
        // The rate of the view's configuration in force at the range's end.
        const bool fiscal = visao == saldosbem::Visao::Fiscal;
        const auto c = conexao().ExecutarSQL(
            QStringLiteral("SELECT CF.CODIGOBEM, CF.PERCENTUALENCARGO FROM RUKCFGBEM CF JOIN RUKBEM PB ON PB.CODIGOBEM = CF.CODIGOBEM "
                           "WHERE CF.CODIGOCFGBEM = (SELECT MAX(M.CODIGOCFGBEM) FROM RUKCFGBEM M WHERE M.CODIGOBEM = CF.CODIGOBEM "
                           "AND M.TIPODEPRECIACAO %1 1 AND M.TIPOCONFIGURACAO = :pTipoConfiguracao AND M.DATAINICIAL <= :pDataFinal) %2")
                .arg(fiscal ? QStringLiteral("=") : QStringLiteral("<>"), FilterInterval(QStringLiteral("PB.CODIGOEMPRESA"), FCodigoEmpresa)),
            {{QStringLiteral("pTipoConfiguracao"),
              int(visao == saldosbem::Visao::ValorJusto ? TiposConfiguracao::ValorJusto : TiposConfiguracao::VidaUtil)},
             {QStringLiteral("pDataFinal"), FDataFinal}});
        // Assets without such a configuration stay out of the hash, and the detail row then leaves
        // the percentage unset.
        for (c->First(); !c->Eof(); c->Next())
            percentuais.insert(c->Value(0).toLongLong(), c->Value(1).toDouble());
    }

    const QString titulo = tipoMov == 1 ? QStringLiteral("Imobilizado") : QStringLiteral("Intangível");
    // The title comes before the details and is written even when the group has none. Its
    // TIPOREGISTRO keeps it out of the totals.
    m_cds->Append();
    m_cds->FieldByName(QStringLiteral("TIPOMOV")).SetAsInteger(tipoMov);
    m_cds->FieldByName(QStringLiteral("TIPOREGISTRO")).SetAsInteger(TipoRegistroMovimentacao::Titulo);
    m_cds->FieldByName(QStringLiteral("DESCRICAOBEM")).SetAsString(titulo);
    m_cds->Post();

    // Looks the field up by name at each call and works on the record being appended, so it
    // belongs between Append and Post.
    const auto f = [this](const char* n) -> TnField& { return m_cds->FieldByName(QString::fromLatin1(n)); };
    if (FModelo == 2) {
        // One row per company and account: the sums of its places.
        struct Soma {
            Currency si, aq, bx, dep, sf;
        };
        // A QMap iterates in key order, so the rows come out by company and then account; pOrdem
        // plays no part in this model.
        QMap<QPair<int, qint64>, Soma> somas;
        for (const Linha& li : linhas) {
            Soma& s = somas[{li.local.empresa, li.local.conta}];
            // Balances are taken once per place, movements from every row. A place that goes from
            // 1,000 to 800 and then from 800 to 750 adds 1,000 to the opening and 750 to the
            // closing; adding both openings would give 1,800.
            s.si += li.primeira ? li.saldoInicial : Currency();
            s.aq += li.aquisicoes;
            s.bx += li.baixas;
            s.dep += li.depreciacao;
            s.sf += li.ultima ? li.saldoFinal : Currency();
        }
        for (auto it = somas.cbegin(); it != somas.cend(); ++it) {
            m_cds->Append();
            f("TIPOMOV").SetAsInteger(tipoMov);
            f("TIPOREGISTRO").SetAsInteger(TipoRegistroMovimentacao::Detalhe);
            f("CODIGOEMPRESA").SetAsInteger(it.key().first);
            f("CONTACTB").SetAsFloat(double(it.key().second));
            const auto conta = contasPlano.value(it.key());
            f("DESCRICAOCONTACTB").SetAsString(conta.first.left(50));
            f("TAXAENCARGO").SetAsFloat(conta.second);
            f("SALDOINICIAL").SetAsCurrency(it->si);
            // The sums already count each place once, so the hidden field for the totals equals
            // the visible one here.
            f("SALDOINICIAL_TOTALIZAR").SetAsCurrency(it->si);
            f("AQUISICOES").SetAsCurrency(it->aq);
            f("BAIXAS").SetAsCurrency(it->bx);
            f("DEPRECIACAO").SetAsCurrency(it->dep);
            f("DEPRECIACAO_TOTALIZAR").SetAsCurrency(it->dep);
            f("SALDOFINAL").SetAsCurrency(it->sf);
            f("SALDOFINAL_TOTALIZAR").SetAsCurrency(it->sf);
            m_cds->Post();
        }
    } else {
        const int ordem = Param(QStringLiteral("pOrdem")).AsInteger();
        // Returns the sort key of a row. For a given order the type is the same in every row,
        // which the comparison of variants needs. Missing dates become the end of 9999 and so sort
        // last; an unlisted order sorts by asset code.
        const auto chave = [&](const Linha& li) -> QVariant {
            const DadosBem b = bens.value(li.local.bem);
            switch (ordem) {
            case 2: return b.chapeira.toString();
            case 3: return li.data.isValid() ? li.data : QDate(9999, 12, 31);
            case 4: return li.saldoFinal.toDouble();
            case 5: return b.garantia.toDate().isValid() ? b.garantia.toDate() : QDate(9999, 12, 31);
            case 6: return b.numero.toDouble();
            default: return double(li.local.bem);
            }
        };
        // Sorting comes after the chain is complete, so it only changes the display: balances and
        // the first and last marks stay with their rows.
        std::stable_sort(linhas.begin(), linhas.end(), [&](const Linha& a, const Linha& b) {
            const QVariant ka = chave(a), kb = chave(b);
            const auto c = QVariant::compare(ka, kb);
            if (c != QPartialOrdering::Equivalent)
                return c == QPartialOrdering::Less;
            // Equal keys fall back to the asset and then to the build order, which keeps the
            // movements of one place in date order.
            if (a.local.bem != b.local.bem)
                return a.local.bem < b.local.bem;
            return a.sequencia < b.sequencia;
        });
        for (const Linha& li : linhas) {
            const DadosBem b = bens.value(li.local.bem);
            m_cds->Append();
            f("TIPOMOV").SetAsInteger(tipoMov);
            f("TIPOREGISTRO").SetAsInteger(TipoRegistroMovimentacao::Detalhe);
            f("CODIGOEMPRESA").SetAsInteger(li.local.empresa);
            f("CODIGOESTAB").SetAsInteger(li.local.estab);
            f("CODIGOBEM").SetAsFloat(double(li.local.bem));
            f("NUMEROBEM").SetAsVariant(b.numero);
            f("NUMEROCHAPEIRA").SetAsString(b.chapeira.toString().left(15));
            // A missing date is left unset rather than written.
            if (!b.garantia.isNull())
                f("DATAGARANTIA").SetAsVariant(b.garantia);
            f("DESCRICAOBEM").SetAsString(b.descricao.toString().left(300));
            f("CONTACTB").SetAsFloat(double(li.local.conta));
            const auto conta = contasPlano.value({li.local.empresa, li.local.conta});
            f("DESCRICAOCONTACTB").SetAsString(conta.first.left(50));
            f("TAXAENCARGO").SetAsFloat(conta.second);
            if (li.data.isValid())
                f("DATA").SetAsDate(li.data);
            f("TIPO").SetAsString(li.tipo);
            f("AQUISICOES").SetAsCurrency(li.aquisicoes);
            f("BAIXAS").SetAsCurrency(li.baixas);
            f("DEPRECIACAO").SetAsCurrency(li.depreciacao);
            f("DEPRECIACAO_TOTALIZAR").SetAsCurrency(li.depreciacao);
            f("SALDOINICIAL").SetAsCurrency(li.saldoInicial);
            // The visible balance appears on every row, but the hidden one is zero except on the
            // place's first row, and likewise for the closing balance on its last. That lets
            // InserirTotal simply add up the column.
            f("SALDOINICIAL_TOTALIZAR").SetAsCurrency(li.primeira ? li.saldoInicial : Currency());
            f("SALDOFINAL").SetAsCurrency(li.saldoFinal);
            f("SALDOFINAL_TOTALIZAR").SetAsCurrency(li.ultima ? li.saldoFinal : Currency());
            if (percentuais.contains(li.local.bem))
                f("PERCENTUALENCARGO").SetAsFloat(percentuais.value(li.local.bem));
            m_cds->Post();
        }
    }
    // Called only now, because the total is read back from the detail rows just posted.
    InserirTotal(tipoMov, TipoRegistroMovimentacao::Total, QStringLiteral("Total ") + titulo);
}

// The group's (or, for the general total, every group's) detail rows summed: each place's opening
// and closing balance once, every movement and every span's depreciation.
void TnRukDPMovimentacaoGeral::InserirTotal(int tipoMov, int tipoRegistro, const QString& texto) {
    Currency si, aq, bx, dep, sf;
    {
        // A cloned cursor reads the same records with a position of its own, so m_cds is not
        // moved. It is gone by the end of this block, before the total row is appended.
        auto c = std::make_unique<TnClientDataSet>();
        c->CloneCursor(*m_cds);
        TnField& cTiporegistro = c->FieldByName(QStringLiteral("TIPOREGISTRO"));
        TnField& cTipomov = c->FieldByName(QStringLiteral("TIPOMOV"));
        TnField& cSaldoinicial_totalizar = c->FieldByName(QStringLiteral("SALDOINICIAL_TOTALIZAR"));
        TnField& cAquisicoes = c->FieldByName(QStringLiteral("AQUISICOES"));
        TnField& cBaixas = c->FieldByName(QStringLiteral("BAIXAS"));
        TnField& cDepreciacao_totalizar = c->FieldByName(QStringLiteral("DEPRECIACAO_TOTALIZAR"));
        TnField& cSaldofinal_totalizar = c->FieldByName(QStringLiteral("SALDOFINAL_TOTALIZAR"));
        for (c->First(); !c->Eof(); c->Next()) {
            // Titles and earlier totals are skipped. With groups of 1,000 and 300 the general
            // total is 1,300; adding the two group totals as well would double it to 2,600.
            if (cTiporegistro.AsInteger() != TipoRegistroMovimentacao::Detalhe)
                continue;
            // Only a group total is held to its own group; the general total takes the details of
            // both.
            if (tipoRegistro == TipoRegistroMovimentacao::Total && cTipomov.AsInteger() != tipoMov)
                continue;
            si += cSaldoinicial_totalizar.AsCurrency();
            aq += cAquisicoes.AsCurrency();
            bx += cBaixas.AsCurrency();
            dep += cDepreciacao_totalizar.AsCurrency();
            sf += cSaldofinal_totalizar.AsCurrency();
        }
    }
    const auto f = [this](const char* n) -> TnField& { return m_cds->FieldByName(QString::fromLatin1(n)); };
    m_cds->Append();
    f("TIPOMOV").SetAsInteger(tipoMov);
    f("TIPOREGISTRO").SetAsInteger(tipoRegistro);
    f("DESCRICAOBEM").SetAsString(texto);
    f("SALDOINICIAL").SetAsCurrency(si);
    // The hidden fields repeat the visible sums on a total row, and later totals ignore them
    // because the row is not a detail.
    f("SALDOINICIAL_TOTALIZAR").SetAsCurrency(si);
    f("AQUISICOES").SetAsCurrency(aq);
    f("BAIXAS").SetAsCurrency(bx);
    f("DEPRECIACAO").SetAsCurrency(dep);
    f("DEPRECIACAO_TOTALIZAR").SetAsCurrency(dep);
    f("SALDOFINAL").SetAsCurrency(sf);
    f("SALDOFINAL_TOTALIZAR").SetAsCurrency(sf);
    m_cds->Post();
}

static const nClassRegistrar<TnRukDPMovimentacaoGeral> reg("TnRukDPMovimentacaoGeral");
