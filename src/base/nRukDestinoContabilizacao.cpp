/*
 * Delivers a group of accounting entries to the database repository or to a text file in one of
 * several layouts. For files, the base class leads: it checks the balance, asks the subclass for
 * the lines and the name, and then writes the final file or a temporary one. A deferred delivery
 * is kept in m_temporario and m_final, which are set and cleared together; an empty m_temporario
 * means nothing is pending. A destination holds one pending file at a time, so a second deferred
 * group replaces the first.
 */
#include "base/nRukDestinoContabilizacao.h"

#include "base/ConfiguracaoRuk.h"
#include "base/Lancamento.h"
#include "base/ServicoContabilizacao.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "process/MsgTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace {

// One clock for the whole process, returned by reference so that SetRelogio can replace it. While
// it is empty, Agora falls back to the system time.
std::function<QDateTime()>& relogio() {
    static std::function<QDateTime()> r;
    return r;
}

void confirmar(const QString& caminho) { ControleMensagem().AddConfirmacao(QStringLiteral("Arquivo gerado com sucesso: ") + caminho, {}, {}); }

// The last line ends in CR LF as well. toLatin1 gives one byte per QChar, which keeps the
// fixed-width columns aligned.
QByteArray conteudo(const QStringList& linhas) {
    QByteArray b;
    for (const QString& l : linhas) {
        b += l.toLatin1();
        b += "\r\n";
    }
    return b;
}

}  // namespace

// ---- factory and database destination

std::unique_ptr<TnRukDestinoContabilizacao> TnRukFactoryDestinoContabilizacao::CriarDestino(int tipoDestino) {
    // The choice for 1 is made when the destination is created; a later change in EhOstrel does
    // not affect an existing object.
    switch (tipoDestino) {
    case 1:
        if (EhOstrel())
            return std::make_unique<TnRukDestinoArquivoOstrel>();
        return std::make_unique<TnRukDestinoArquivoZelmor>();
    case 2: return std::make_unique<TnRukDestinoArquivoMorvo>();
    default: return std::make_unique<TnRukDestinoBancoDados>();
    }
}

void TnRukDestinoBancoDados::ProcessarGrupoLancamentos(TGrupoLancamento& grupo, const QString&) {
    if (grupo.IsEmpty())
        return;
    TnRukRespositorioContabilizacao::GravarGrupoLancamentos(grupo);
}

// ---- files

TnRukDestinoArquivo::~TnRukDestinoArquivo() { DescartarEntrega(); }

void TnRukDestinoArquivo::SetRelogio(std::function<QDateTime()> r) { relogio() = std::move(r); }

QDateTime TnRukDestinoArquivo::Agora() { return relogio() ? relogio()() : QDateTime::currentDateTime(); }

QString TnRukDestinoArquivo::NomeArquivo(const TGrupoLancamento&, const QString& arquivo) const {
    if (arquivo.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
        return arquivo;
    return arquivo + QStringLiteral(".txt");
}

// QSaveFile writes to a temporary file and replaces the target at commit. If an earlier step
// fails, the exception leaves the previous file as it was.
void TnRukDestinoArquivo::GravarConteudoEmArquivo(const QStringList& linhas, const QString& caminho) {
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo(linhas)) < 0 || !f.commit())
        throw nException(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(caminho, f.errorString()));
}

void TnRukDestinoArquivo::ProcessarGrupoLancamentos(TGrupoLancamento& grupo, const QString& arquivo) {
    if (grupo.IsEmpty())
        return;
    // Must come before any writing, so that a refused group leaves no file and does not disturb a
    // pending one.
    grupo.VerificarDiferenca();
    const QStringList linhas = GerarLinhas(grupo);
    const QString final_ = NomeArquivo(grupo, arquivo);
    if (!EntregaAdiada()) {
        GravarConteudoEmArquivo(linhas, final_);
        confirmar(final_);
        return;
    }
    // Drops a file still pending from an earlier call; overwriting the two names would leave it on
    // disk with nothing to delete it.
    DescartarEntrega();
    // Beside the final name, so that the rename stays on one file system.
    QTemporaryFile tmp(final_ + QStringLiteral(".XXXXXX.tmp"));
    // The file must survive this local object, since ConfirmarEntrega renames it later. The
    // failure branch below therefore has to remove it itself.
    tmp.setAutoRemove(false);
    // Writes are buffered, so a full disk may show only at the flush.
    if (!tmp.open() || tmp.write(conteudo(linhas)) < 0 || !tmp.flush()) {
        // Read before the removal, which can replace the error text.
        const QString erro = tmp.errorString();
        tmp.remove();
        throw nException(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(final_, erro));
    }
    tmp.close();
    // After open, fileName gives the real name with the XXXXXX filled in. The members are set
    // last, so a failed write leaves nothing pending.
    m_temporario = tmp.fileName();
    m_final = final_;
}

void TnRukDestinoArquivo::ConfirmarEntrega() {
    if (m_temporario.isEmpty())
        return;
    // QFile::rename does not overwrite an existing file, so the old one goes first. When this step
    // or the rename throws, m_temporario is still set and DescartarEntrega can remove the
    // temporary file.
    if (QFile::exists(m_final) && !QFile::remove(m_final))
        throw nException(QStringLiteral("Não foi possível substituir o arquivo \"%1\".").arg(m_final));
    if (!QFile::rename(m_temporario, m_final))
        throw nException(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(m_final));
    // Copied because m_final is cleared before the message is issued.
    const QString feito = m_final;
    m_temporario.clear();
    m_final.clear();
    confirmar(feito);
}

void TnRukDestinoArquivo::DescartarEntrega() {
    if (!m_temporario.isEmpty())
        QFile::remove(m_temporario);
    m_temporario.clear();
    m_final.clear();
}

// ---- the suite's import layout

QString TnRukDestinoArquivoZelmor::FmtDecimalPonto(double valor, int decimais) {
    // Two decimals give the mask "0.00" and zero give "0". The comma becomes a point because
    // commas separate the fields of a line: 1234.5 gives "1234.50".
    const QString padrao = decimais > 0 ? QStringLiteral("0.") + QString(decimais, QLatin1Char('0')) : QStringLiteral("0");
    return FormatFloat(padrao, valor).replace(QLatin1Char(','), QLatin1Char('.')).trimmed();
}

QString TnRukDestinoArquivoZelmor::FmtCentroCusto(int natureza) {
    if (natureza == -1)
        return QStringLiteral("C");
    if (natureza == 1)
        return QStringLiteral("D");
    return {};
}

QString TnRukDestinoArquivoZelmor::NomeArquivo(const TGrupoLancamento& grupo, const QString& arquivo) const {
    QString nome = arquivo;
    const qsizetype i = nome.indexOf(QLatin1String(".txt"));  // exact case, as the job runner names it
    // With company 5 and establishment 2 in the last entry, "lote.txt" becomes "lote_5_2_" plus a
    // 14-digit time stamp and ".txt". "lote" and "lote.TXT" do not match and get no stamp; the
    // base method then adds the extension where it is absent.
    if (Sessao::atual().nDMPersonalizacao().EhExecutorJobs() && i >= 0 && !grupo.IsEmpty()) {
        const TnRukLancamento& u = grupo.Ultimo();
        nome.replace(
            i, 4,
            QStringLiteral("_%1_%2_%3.txt").arg(u.CodigoEmpresa).arg(u.CodigoEstab).arg(Agora().toString(QStringLiteral("ddMMyyyyHHmmss"))));
    }
    return TnRukDestinoArquivo::NomeArquivo(grupo, nome);
}

QStringList TnRukDestinoArquivoZelmor::GerarLinhas(const TGrupoLancamento& grupo) {
    QStringList linhas;
    const QString sep = QStringLiteral(", ");
    for (int i = 0; i < grupo.Count(); ++i) {
        const TnRukLancamento& l = grupo.Item(i);
        linhas << QString::number(l.CodigoEstab) + sep + l.Data.toString(QStringLiteral("ddMMyyyy")) + sep + FloatToStr(double(l.ContaDebito))
                      + sep + FloatToStr(double(l.ContaCredito)) + sep + FmtDecimalPonto(l.Valor) + sep + FloatToStr(l.CodigoHistorico) + sep
                      + QLatin1Char('"') + l.Historico + QLatin1Char('"');
        // The shares follow their entry directly, and nothing else in the line links them to it,
        // so the order must be kept.
        for (const TRateioLancamento& r : l.Rateios)
            linhas << QStringLiteral("XX; ") + FmtCentroCusto(r.Natureza) + sep + FloatToStr(double(r.CodigoCentroCusto)) + sep
                          + FmtDecimalPonto(r.Valor);
    }
    return linhas;
}

// ---- the client firm's layout

QStringList TnRukDestinoArquivoOstrel::GerarLinhas(const TGrupoLancamento& grupo) {
    QStringList linhas;
    for (int i = 0; i < grupo.Count(); ++i) {
        const TnRukLancamento& l = grupo.Item(i);
        // An entry gives a single line here; a debit account other than zero decides both the
        // account and the letter.
        const bool debito = l.ContaDebito != 0;
        QStringList f;
        f << l.Data.toString(QStringLiteral("yyyyMMdd")) << PreencherEsquerda(FloatToStr(double(l.Numero)), 12, QLatin1Char('0'))
          << FloatToStr(double(debito ? l.ContaDebito : l.ContaCredito)) << (debito ? QStringLiteral("D") : QStringLiteral("C"))
          << FormatFloat(QStringLiteral("0.00"), l.Valor) << QString() << FloatToStr(l.CodigoHistorico) << QString::number(l.CodigoEstab)
          << (l.Rateios.isEmpty() ? QString() : FloatToStr(double(l.Rateios.first().CodigoCentroCusto)));
        // Nine fields are filled above and these ten stay empty, which puts the history text in
        // the twentieth. Adding a field above means shortening this loop.
        for (int k = 10; k <= 19; ++k)
            f << QString();
        f << QString(l.Historico).remove(QLatin1Char('|'));
        linhas << f.join(QLatin1Char(';')) + QLatin1Char(';');
    }
    return linhas;
}
