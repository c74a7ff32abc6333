/*
 * Turns the item rows a company still holds into assets, one loop pass per row. Executar loads the
 * rows, their write-offs and the sums of their rests up front, then replays a row's write-offs in
 * date order to find the value, quantity and charge left on the day before dia. partes reads the
 * allocations in force and repartir splits value and charge over them to the cent. The asset goes
 * in first, because its returned code keys the allocations, opening charges, configuration and
 * history row that follow. Charges are regenerated once, after the loop, for the assets collected
 * in bens.
 */
#include "legacy/ledger/RukConversor.h"

#include "base/CodigosBem.h"
#include "base/Encargos.h"
#include "base/RukServicos.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "db/SQLDataSet.h"

#include <QHash>
#include <QList>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

// The detour through double keeps codes exact only up to 2^53 and turns a null into 0, so where
// null has its own meaning the caller tests isNull first.
qint64 inteiro(const QVariant& v) { return qint64(v.toDouble()); }

// Filled by brace initialisation from the write-off query, so the order of the fields must stay
// that of its selected columns.
struct Baixa {
    QDate data;
    int seq;
    double valor;
    int quantidade;
    double encargosAte = 0;  // the row's charges up to the write-off's date
};

// One share of an allocation. A null codigo stands for no code, and the inserts then leave that
// column unset.
struct Parte {
    QVariant codigo;
    double fracao;
};

// The allocation rows of the row in force on the date, as shares of their sum.
QList<Parte> partes(Connection& c, const QString& tabela, const QString& campo, int empresa, qint64 item, const QDate& data) {
    // The subquery finds the latest allocation date not after the given one, and the rows of that
    // date together form the allocation. With allocations dated 1 March and 1 June, 15 May gets
    // the rows of 1 March.
    auto q = c.ExecutarSQL(
        QStringLiteral("SELECT A.%1, A.VALORPATRIMONIO FROM %2 A WHERE A.CODIGOEMPRESA = :pE AND A.CODIGOPATRIMONIOOBJCTB = :pI "
                       "AND A.DATALCTORUK = (SELECT MAX(X.DATALCTORUK) FROM %2 X WHERE X.CODIGOEMPRESA = A.CODIGOEMPRESA "
                       "AND X.CODIGOPATRIMONIOOBJCTB = A.CODIGOPATRIMONIOOBJCTB AND X.DATALCTORUK <= :pD) ORDER BY A.%1")
            .arg(campo, tabela),
        {{QStringLiteral("pE"), empresa}, {QStringLiteral("pI"), ValorGrande(item)}, {QStringLiteral("pD"), data}});
    QList<Parte> r;
    double total = 0;
    for (const QVariantList& l : q->rows())
        total += l[1].toDouble();
    // When the amounts add up to zero the rows share equally, four rows taking 0.25 each, which
    // also avoids dividing by zero.
    for (const QVariantList& l : q->rows())
        r.append({ValorGrande(inteiro(l[0])), total == 0 ? 1.0 / q->RecordCount() : l[1].toDouble() / total});
    // Without an allocation one part without a code carries the whole, so the crossed loops in
    // Executar still run once and the value is not lost.
    if (r.isEmpty())
        r.append({QVariant(), 1.0});
    return r;
}

// Shares `total` in cents by the fractions; the largest share takes what rounding left.
std::vector<double> repartir(double total, const std::vector<double>& fracoes) {
    // 100 over three equal thirds rounds to 33.33 three times, 99.99 together; the 0.01 left goes
    // to the first of the equal shares, which becomes 33.34. The parts therefore add up to a total
    // that is itself in whole cents.
    std::vector<double> r;
    double soma = 0;
    size_t maior = 0;
    for (size_t i = 0; i < fracoes.size(); ++i) {
        r.push_back(RoundValor(total * fracoes[i], 2));
        soma += r.back();
        if (fracoes[i] > fracoes[maior])
            maior = i;
    }
    if (!r.empty())
        r[maior] = RoundValor(r[maior] + total - soma, 2);
    return r;
}

}  // namespace

// Executar replaces m_dia with its own argument, so the date passed there is the one that counts.
TnRukConversor::TnRukConversor(int codigoEmpresa, const QString& estabs, const QDate& dia)
    : m_empresa(codigoEmpresa), m_estabs(estabs), m_dia(dia) {}

void TnRukConversor::Executar(const QDate& dia) {
    m_dia = dia;
    m_processados = 0;
    Connection& c = ConexaoSessao();
    // Last day of the older model: holdings, write-offs and charges are read up to and including
    // it, while the new allocations and configuration start on dia.
    const QDate data = dia.addDays(-1);
    const SqlParams p{{QStringLiteral("pE"), m_empresa}, {QStringLiteral("pD"), data}};
    // Appended to three queries right after a complete condition, so each of them must alias
    // PATRIMONIOOBJCTB as P.
    const QString filtro = FilterInterval(QStringLiteral("P.CODIGOESTAB"), m_estabs);

    // The loop reads these columns by position, l[0] to l[14], so a column added or moved here
    // shifts the indexes below. The left join keeps rows whose account has no PLANOESPEC entry;
    // their account rate then reads as 0.
    auto itens = c.ExecutarSQL(
        QStringLiteral("SELECT P.CODIGOPATRIMONIOOBJCTB, P.CODIGOESTAB, P.CONTACTB, P.NUMEROITEM, P.NUMEROADICAO, P.DATALCTORUK, P.QUANTIDADE, "
                       "P.VALORPATRIMONIO, P.VALORENCARGOACUM, P.PERCENTENCARGO, PE.TAXAENCARGO, O.DESCRPATRIMONIO, O.TIPOPATRIMONIO, "
                       "P.CONTACTBENCARGO, (SELECT SUM(E.VALORENCARGO) FROM PATRIMONIOENCCTB E WHERE E.CODIGOEMPRESA = P.CODIGOEMPRESA "
                       "AND E.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB AND E.DATAFINAL <= :pD) ENCARGOS "
                       "FROM PATRIMONIOOBJCTB P JOIN PATRIMONIOOBJ O ON O.CODIGOEMPRESA = P.CODIGOEMPRESA AND O.CODIGOPATRIMONIOOBJ = "
                       "P.CODIGOPATRIMONIOOBJ "
                       "LEFT JOIN PLANOESPEC PE ON PE.CODIGOEMPRESA = P.CODIGOEMPRESA AND PE.CONTACTB = P.CONTACTB "
                       "WHERE P.CODIGOEMPRESA = :pE AND P.DATALCTORUK <= :pD ")
            + filtro + QStringLiteral(" ORDER BY P.CODIGOPATRIMONIOOBJCTB"),
        p);
    // Write-offs up to the date, with the row's charges up to each; and what rests took of each row.
    QHash<qint64, std::vector<Baixa>> baixas;
    {
        // The charge sum is cumulative up to each write-off, not the amount since the previous
        // one; the replay below takes the differences. The join to P serves the establishment
        // filter.
        auto q = c.ExecutarSQL(
            QStringLiteral("SELECT B.CODIGOPATRIMONIOOBJCTB, B.DATABAIXA, B.SEQ, B.VALORBAIXA, B.QUANTIDADEBAIXA, "
                           "(SELECT SUM(E.VALORENCARGO) FROM PATRIMONIOENCCTB E WHERE E.CODIGOEMPRESA = B.CODIGOEMPRESA "
                           "AND E.CODIGOPATRIMONIOOBJCTB = B.CODIGOPATRIMONIOOBJCTB AND E.DATAFINAL <= B.DATABAIXA) "
                           "FROM PATRIMONIOOBJBAIXA B JOIN PATRIMONIOOBJCTB P ON P.CODIGOEMPRESA = B.CODIGOEMPRESA "
                           "AND P.CODIGOPATRIMONIOOBJCTB = B.CODIGOPATRIMONIOOBJCTB WHERE B.CODIGOEMPRESA = :pE AND B.DATABAIXA <= :pD ")
                + filtro,
            p);
        for (const QVariantList& l : q->rows())
            baixas[inteiro(l[0])].push_back({l[1].toDate(), l[2].toInt(), l[3].toDouble(), l[4].toInt(), l[5].toDouble()});
    }
    QHash<qint64, double> restos;
    {
        auto q = c.ExecutarSQL(
            QStringLiteral("SELECT P.CODIGOPATRIMONIOOBJCTBORI, SUM(P.VALORPATRIMONIO) FROM PATRIMONIOOBJCTB P WHERE P.CODIGOEMPRESA = :pE "
                           "AND P.TIPOENTRADA = 2 AND P.CODIGOPATRIMONIOOBJCTBORI IS NOT NULL AND P.DATALCTORUK <= :pD ")
                + filtro + QStringLiteral(" GROUP BY P.CODIGOPATRIMONIOOBJCTBORI"),
            p);
        for (const QVariantList& l : q->rows())
            restos.insert(inteiro(l[0]), l[1].toDouble());
    }
    const bool usaCC = c.tableExists(QStringLiteral("PATRIMONIOOBJCCUSTO"));
    const bool usaLF = c.tableExists(QStringLiteral("PATRIMONIOOBJLFISICO"));

    QList<qint64> bens;
    for (const QVariantList& l : itens->rows()) {
        const qint64 item = inteiro(l[0]);
        double valor = l[7].toDouble();
        int quantidade = l[6].toInt();
        double encargo = l[8].toDouble();
        // Charges already counted into encargo. Since encargosAte is cumulative, only the part
        // above lidos is new, and a second write-off on the same day adds nothing.
        double lidos = 0;
        auto& bx = baixas[item];
        // The query returns write-offs in no set order, but each one's share is measured against
        // the value the earlier ones left, so date and then SEQ must decide.
        std::sort(bx.begin(), bx.end(), [](const Baixa& a, const Baixa& b) { return std::tie(a.data, a.seq) < std::tie(b.data, b.seq); });
        for (const Baixa& b : bx) {
            encargo += b.encargosAte - lidos;
            lidos = b.encargosAte;
            // Accumulated charge 100, charges of 200 up to the write-off and 250 written off from
            // 1000: the share is 0.25, the charge falls from 300 to 225 and the value to 750. The
            // cap at 1 keeps a write-off from taking more than the whole charge, and a value
            // already used up gives 1 instead of a division by zero.
            const double fracao = valor <= 0 ? 1.0 : std::min(1.0, b.valor / valor);
            encargo -= RoundValor(encargo * fracao, 2);
            valor = RoundValor(valor - b.valor, 2);
            quantidade -= b.quantidade;
        }
        // Adds the charges computed after the last write-off. Continuing the example, a total of
        // 260 up to the day gives 225 + 260 - 200 = 285.
        encargo = RoundValor(encargo + l[14].toDouble() - lidos, 2);
        // A row whose rest carries on is converted in its rest.
        valor = RoundValor(valor - restos.value(item), 2);
        // A row with nothing left gets no asset and no history record, and is not counted as
        // processed.
        if (valor <= 0)
            continue;
        // Value can remain although the write-offs used up the quantity; the asset then takes the
        // row's original quantity, at least 1.
        if (quantidade <= 0)
            quantidade = std::max(1, l[6].toInt());
        const double taxa = l[9].toDouble() > 0 ? l[9].toDouble() : l[10].toDouble();
        const int estab = l[1].toInt();
        const qint64 conta = inteiro(l[2]);
        const QDate aquisicao = l[5].toDate();

        // The item's number, unless an asset of the company already has it: then the next free one.
        qint64 numero = l[3].isNull() ? item : inteiro(l[3]);
        // Asked anew for each row, because assets inserted earlier in this loop occupy numbers
        // too.
        if (c.PegarTemRegistro(QStringLiteral("RUKBEM"), QStringLiteral("CODIGOBEM"), QStringLiteral("CODIGOEMPRESA = :pE AND NUMEROBEM = :pN"),
                               {{QStringLiteral("pE"), m_empresa}, {QStringLiteral("pN"), ValorGrande(numero)}}))
            numero = c.PegarProximoCodigo(QStringLiteral("RUKBEM"), QStringLiteral("NUMEROBEM"), QStringLiteral("CODIGOEMPRESA = :pE"), 0, 1,
                                          {{QStringLiteral("pE"), m_empresa}});
        InsertRukBem bem;
        bem.SetCodigoEmpresa(m_empresa)
            .SetNumeroBem(numero)
            .SetAdicao(l[4].toInt())
            .SetDataAquisicao(aquisicao)
            .SetDataIncorporacao(aquisicao)
            .SetTipoPatrimonio(l[12].isNull() ? 1 : l[12].toInt())
            .SetQuantidade(quantidade)
            .SetValor(valor)
            .SetTipoLancamentoContabil(1)
            .SetDescrisao(l[11].toString());
        const qint64 codigoBem = bem.ExecSQL();

        const QList<Parte> centros = usaCC ? partes(c, QStringLiteral("PATRIMONIOOBJCCUSTO"), QStringLiteral("CODIGOCENTROCUSTO"), m_empresa,
                                                    item, data)
                                           : QList<Parte>{{QVariant(), 1.0}};
        const QList<Parte> locais = usaLF ? partes(c, QStringLiteral("PATRIMONIOOBJLFISICO"), QStringLiteral("CODIGOLOCALFISICO"), m_empresa,
                                                   item, data)
                                          : QList<Parte>{{QVariant(), 1.0}};
        // Cost centres run outside and locations inside, and the insert loop must keep that order
        // because k indexes these vectors. Centres of 0.6 and 0.4 crossed with two locations of
        // 0.5 give 0.3, 0.3, 0.2, 0.2.
        std::vector<double> fracoes;
        for (const Parte& cc : centros)
            for (const Parte& lf : locais)
                fracoes.push_back(cc.fracao * lf.fracao);
        const std::vector<double> valores = repartir(valor, fracoes);
        const std::vector<double> encargos = repartir(encargo, fracoes);
        size_t k = 0;
        for (const Parte& cc : centros)
            for (const Parte& lf : locais) {
                InsertRukBemContaContabil a;
                a.SetCodigoEmpresa(m_empresa).SetCodigoBem(codigoBem).SetCodigoEstab(estab).SetContaCtb(conta).SetDataInicial(dia);
                if (!cc.codigo.isNull())
                    a.SetCodigoCentroCusto(cc.codigo.toLongLong());
                if (!lf.codigo.isNull())
                    a.SetCodigoLocalFisico(lf.codigo.toLongLong());
                // The quantity is the plain product and may be fractional; only value and charge
                // are settled to the cent.
                a.SetQuantidade(quantidade * fracoes[k]).SetValor(valores[k]);
                a.ExecSQL();
                // A share of zero writes no opening charge. Otherwise the row repeats the
                // establishment, account and codes of the allocation just inserted.
                if (encargos[k] != 0) {
                    InsertRukEncContaContabil e;
                    e.SetCodigoBem(codigoBem)
                        .SetCodigoEmpresa(m_empresa)
                        .SetCodigoEstab(estab)
                        .SetContaCtb(conta)
                        .SetDataInicial(data)
                        .SetDataFinal(data);
                    if (!cc.codigo.isNull())
                        e.SetCodigoCentroCusto(cc.codigo.toLongLong());
                    if (!lf.codigo.isNull())
                        e.SetCodigoLocalFisico(lf.codigo.toLongLong());
                    e.SetValor(encargos[k])
                        .SetTipoEncargo(TiposEncargo::SaldoAnterior)
                        .SetTipoDepreciacao(TiposDepreciacao::Fiscal)
                        .SetTipoConfiguracao(TiposConfiguracao::VidaUtil);
                    e.ExecSQL();
                }
                ++k;
            }

        InsertRukCFGBem cfg;
        cfg.SetCodigoEmpresa(m_empresa)
            .SetCodigoBem(codigoBem)
            .SetTipoDepreciacao(TiposDepreciacao::Fiscal)
            .SetTipoConfiguracao(TiposConfiguracao::VidaUtil)
            .SetDataInicial(dia)
            .SetValorSocietario(valor)
            .SetValorResidual(0)
            .SetPercentualEncargo(taxa);
        // A rate of 10 gives 120 and 33.33 gives 36.0036, rounded up to 37. The 1e-9 keeps
        // floating-point noise from raising an exact quotient by one. Without a rate the useful
        // life stays unset.
        if (taxa > 0)
            cfg.SetVidaUtil(int(std::ceil(1200.0 / taxa - 1e-9)));
        // Tested for null first, since inteiro would turn a missing account into account 0.
        if (!l[13].isNull())
            cfg.SetContaCtbEncargo(inteiro(l[13]));
        cfg.ExecSQL();

        // These rows also mark the company as converted: TnRukDPConverterEstrutura refuses a
        // company that has one. A run that converts nothing leaves no mark.
        c.ExecutarSQLDireto(
            QStringLiteral("INSERT INTO RUKHISTORICOCONVERSAO (CODIGOHISTORICOCONVERSAO, CODIGOEMPRESA, CODIGOESTAB, CODIGOPATRIMONIOOBJCTB, "
                           "DATA, CODIGOBEM) VALUES (:pK, :pE, :pS, :pI, :pD, :pB)"),
            {{QStringLiteral("pK"), ValorGrande(c.PegarProximaSequence(QStringLiteral("GEN_CODIGOHISTORICOCONVERSAO")))},
             {QStringLiteral("pE"), m_empresa},
             {QStringLiteral("pS"), estab},
             {QStringLiteral("pI"), ValorGrande(item)},
             {QStringLiteral("pD"), dia},
             {QStringLiteral("pB"), ValorGrande(codigoBem)}});
        bens.append(codigoBem);
        ++m_processados;
    }
    // The current model's charges from the conversion month on.
    if (!bens.isEmpty())
        TnMotorEncargos::Regerar(bens, dia);
}
