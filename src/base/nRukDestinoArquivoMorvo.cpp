// The outside accounting system's fixed-width layout and the dialog of its extra data.
#include "base/Lancamento.h"
#include "core/Dialogs.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "data/ClientDataSet.h"
#include "data/CriarDataSet.h"
#include "data/Field.h"
#include "db/Connection.h"
#include "fields/Definicao.h"
#include "base/nRukDestinoContabilizacao.h"
#include "process/PowerParam.h"

#include <QHash>
#include <cmath>

namespace {

// The fields typed for the file, with the hint and dictionary entry of the item that asks for each.
struct CampoMorvo {
    TnCampoDataSet campo;
    const char* hint;
    const char* dicionario;
};

// One table feeds three steps: the constructor turns it into data set columns and definitions, and
// the dialog makes an item from each definition. The two text sizes equal the two-column slots
// that GerarLinhas pads them to.
const CampoMorvo campos[] = {
    {{"CodigoEmpresaMorvo", TnFieldType::String, 2, "Código Empresa Morvo"}, "Informe o código da Empresa no sistema Morvo", ""},
    {{"TipoDocumento", TnFieldType::String, 2, "Tipo do Documento"}, "Informe o tipo do documento para o sistema Morvo", ""},
    {{"NumeroDocumento", TnFieldType::Integer, 0, "Número do Documento"}, "Informe o número do documento para o sistema Morvo", "DICINTEGER"},
};

// QChar::isDigit also accepts the decimal digits of other scripts, hence the limit to ASCII.
// "1.01.02-3" gives "101023".
QString somenteDigitos(const QString& t) {
    QString r;
    for (QChar c : t)
        if (c.isDigit() && c.unicode() < 128)
            r += c;
    return r;
}

}  // namespace

TnRukDestinoArquivoMorvo::TnRukDestinoArquivoMorvo() : m_cds(std::make_unique<TnClientDataSet>()) {
    CriarCampos(*m_cds, campos, &CampoMorvo::campo);
    for (const CampoMorvo& c : campos) {
        auto d = std::make_unique<TnDefinicao>();
        d->nome = QString::fromLatin1(c.campo.nome);
        d->label = QString::fromUtf8(c.campo.rotulo);
        d->hint = QString::fromUtf8(c.hint);
        d->dicionario = QString::fromLatin1(c.dicionario);
        // The field receives a plain pointer, so the definition must outlive its use by the data
        // set. Moving the unique_ptr into m_definicoes leaves the object at the same address.
        m_cds->FieldByName(d->nome).setDefinicao(d.get());
        m_definicoes.push_back(std::move(d));
    }
    // Points the members of m_dados at the data set's fields, which must exist by now. GerarLinhas
    // reads the typed values through them.
    FieldMapper::MapearFields(*m_cds,
                              {RUK_CAMPO(m_dados, CodigoEmpresaMorvo), RUK_CAMPO(m_dados, TipoDocumento), RUK_CAMPO(m_dados, NumeroDocumento)});
}

TnRukDestinoArquivoMorvo::~TnRukDestinoArquivoMorvo() = default;

void TnRukDestinoArquivoMorvo::ColetarInformacoesAdicionais() {
    // Typed anew at every validation.
    if (m_cds->State() != TnDataSetState::dsBrowse)
        m_cds->Cancel();
    while (!m_cds->IsEmpty()) {
        m_cds->First();
        m_cds->Delete();
    }
    TnkxPowerParam params;
    params.caption = QStringLiteral("Informações Adicionais para Arquivo Morvo");
    for (const auto& d : m_definicoes) {
        TnkxParamItem& item = params.Add(d->nome, d->label);
        item.hint = d->hint;
        item.dicionario = d->dicionario;
        item.tamanhoMaximo = m_cds->FieldByName(d->nome).Size();
    }
    m_cds->Append();
    const bool ok = Sessao::atual().dialogs().nDlgScrollBox(params, params.caption);
    // A confirmed dialog leaves one posted row and a cancelled one leaves none. GerarLinhas tells
    // the two apart by IsEmpty and uses blanks when there is no row.
    if (ok && m_cds->State() == TnDataSetState::dsInsert) {
        for (const auto& d : m_definicoes) {
            const QString v = params.ParamByName(d->nome).AsString().trimmed();
            TnField& f = m_cds->FieldByName(d->nome);
            // An item left blank is stored as null, not as text to convert, which matters for the
            // integer NumeroDocumento.
            if (v.isEmpty())
                f.Clear();
            else
                f.SetAsString(v);
        }
        m_cds->Post();
    } else if (m_cds->State() == TnDataSetState::dsInsert) {
        m_cds->Cancel();
    }
}

QString TnRukDestinoArquivoMorvo::FmtValor(double valor) {
    // Two implied decimals: 1.50 is 150, 15 is 1500.
    const qint64 centavos = CentavosArredondados(std::fabs(valor));
    const QString digitos = QString::number(centavos);
    // The sign takes one of the 15 positions: -1.5 gives "-" and 14 digits, "-00000000000150". A
    // negative value that rounds to zero cents, such as -0.001, is written without a sign.
    if (valor < 0 && centavos != 0)
        return QLatin1Char('-') + PreencherEsquerda(digitos, 14, QLatin1Char('0'));
    return PreencherEsquerda(digitos, 15, QLatin1Char('0'));
}

QStringList TnRukDestinoArquivoMorvo::GerarLinhas(const TGrupoLancamento& grupo) {
    const bool temDados = !m_cds->IsEmpty();
    if (temDados)
        m_cds->First();
    const QString empresaMorvo = temDados ? m_dados.CodigoEmpresaMorvo->AsString() : QString();
    const QString tipoDocumento = temDados ? m_dados.TipoDocumento->AsString() : QString();
    const QString numeroDocumento = temDados && !m_dados.NumeroDocumento->IsNull() ? m_dados.NumeroDocumento->AsString() : QString();

    Connection& c = Sessao::atual().nDMConexao();
    QHash<QPair<int, qint64>, QString> classificacoes;
    // Looks up an account's classification once per company and account, and keeps empty results
    // too, so a group that repeats an account does not query again.
    auto classificacao = [&](int empresa, qint64 conta) {
        const QPair<int, qint64> k{empresa, conta};
        const auto it = classificacoes.constFind(k);
        if (it != classificacoes.constEnd())
            return *it;
        const QString r = somenteDigitos(c.PegarValorCampo(QStringLiteral("PLANOESPEC"), QStringLiteral("CLASSIFCONTA"),
                                                           QStringLiteral("CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta"),
                                                           {{QStringLiteral("pEmpresa"), empresa}, {QStringLiteral("pConta"), conta}})
                                             .toString());
        classificacoes.insert(k, r);
        return r;
    };

    QStringList linhas;
    // Numbers the lines, not the entries: an entry with both accounts takes two numbers, such as
    // 00001 for its credit and 00002 for its debit.
    int contador = 1;
    // Builds one fixed-width record. With no value wider than its slot, the widths add up to 370
    // characters between the quotes, 300 of them for the history text, so changing one width moves
    // every field after it.
    auto registro = [&](const TnRukLancamento& l, qint64 conta, QChar natureza, const QString& centro) {
        QString r = QStringLiteral("\"");
        r += PreencherDireita(empresaMorvo, 2);
        r += QStringLiteral("923");
        r += l.Data.toString(QStringLiteral("yyyyMM"));
        r += PreencherEsquerda(QString::number(contador), 5, QLatin1Char('0'));
        r += PreencherEsquerda(QString::number(l.CodigoEstab), 3, QLatin1Char('0'));
        r += PreencherDireita(classificacao(l.CodigoEmpresa, conta), 10);
        r += PreencherEsquerda(centro, 3, QLatin1Char('0'));
        r += PreencherDireita(tipoDocumento, 2);
        r += PreencherEsquerda(numeroDocumento, 9, QLatin1Char('0'));
        r += l.Data.toString(QStringLiteral("ddMMyyyy"));
        r += PreencherEsquerda(FloatToStr(l.CodigoHistorico), 3, QLatin1Char('0'));
        r += natureza;
        r += FmtValor(l.Valor);
        r += PreencherDireita(QString(l.Historico).remove(QLatin1Char('|')), 300);
        r += QLatin1Char('"');
        linhas << r;
        ++contador;
    };
    for (int i = 0; i < grupo.Count(); ++i) {
        const TnRukLancamento& l = grupo.Item(i);
        // Each account that is not zero gives its own line, credit first; an entry with neither
        // gives none. The credit line passes no cost centre, so that slot is zeros, and the debit
        // line carries the centre of the entry's first share.
        if (l.ContaCredito != 0)
            registro(l, l.ContaCredito, QLatin1Char('C'), QString());
        if (l.ContaDebito != 0)
            registro(l, l.ContaDebito, QLatin1Char('D'),
                     l.Rateios.isEmpty() ? QString() : FloatToStr(double(l.Rateios.first().CodigoCentroCusto)));
    }
    return linhas;
}
