/*
 * Writes records pulled from two callbacks as lines of a text file. IniciarArquivo opens a
 * QSaveFile, ProcessarArquivo renders and appends the accepted records, and FinalizarArquivo
 * commits. The calls must come in this order: the last two throw when no file is open. One
 * TRegistroArquivo serves the whole run, and an object destroyed before the commit discards what
 * was written.
 */
#include "process/GeneratorFile.h"

#include "core/Exceptions.h"

#include <QDir>
#include <cmath>

TCampoRegistro& TRegistroArquivo::AddCampo(const QString& nome, TCampoRegistro::Tipo tipo, int tamanho, int decimais) {
    TCampoRegistro c;
    c.nome = nome;
    c.tipo = tipo;
    c.tamanho = tamanho;
    c.decimais = decimais;
    m_campos.push_back(c);
    // The reference points into the vector, so the next AddCampo can invalidate it.
    return m_campos.back();
}

TCampoRegistro& TRegistroArquivo::Campo(const QString& nome) {
    for (TCampoRegistro& c : m_campos)
        if (c.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return c;
    throw nException(QStringLiteral("Campo do registro não encontrado: %1").arg(nome));
}

void TRegistroArquivo::Limpar() {
    for (TCampoRegistro& c : m_campos)
        c.valor = QVariant();
}

namespace {

// Digits filled on the left to the width; a negative number keeps its sign in front.
QString preencher(const QString& digitos, bool negativo, const TCampoRegistro& c) {
    // The sign takes one of the positions: -5 in a field of 4 is filled to width 3 and becomes
    // -005. Too many digits throw instead of being cut, since a cut number would be a different
    // number.
    const int largura = c.tamanho - (negativo ? 1 : 0);
    QString s = digitos.rightJustified(largura, c.preenchimento);
    if (s.size() > largura)
        throw nException(QStringLiteral("O valor %1 não cabe no campo %2 (%3 posições).").arg(digitos, c.nome).arg(c.tamanho));
    return negativo ? u'-' + s : s;
}

QString renderizar(const TCampoRegistro& c) {
    switch (c.tipo) {
    case TCampoRegistro::Tipo::Numerico: {
        // Null counts as 0, and decimals are rounded with halves away from zero: 2.5 gives 3.
        const qint64 v = c.valor.isNull() ? 0 : qint64(std::llround(c.valor.toDouble()));
        return preencher(QString::number(v < 0 ? -v : v), v < 0, c);
    }
    case TCampoRegistro::Tipo::Moeda: {
        const double v = c.valor.isNull() ? 0 : c.valor.toDouble();
        const qint64 escala = qint64(std::llround(std::pow(10.0, c.decimais)));
        // Scaling before rounding lets a carry reach the integer part: 1.999 with 2 decimals gives
        // 200, which splits into 2 and 00. The separator added below counts towards the field's
        // width.
        const qint64 inteiro = std::llround(std::fabs(v) * double(escala));
        QString digitos = QString::number(inteiro / escala);
        if (c.decimais > 0)
            digitos += c.separadorDecimal + QString::number(inteiro % escala).rightJustified(c.decimais, u'0');
        // A negative that rounds to zero gets no minus: -0.004 with 2 decimals is rendered as
        // 0,00.
        return preencher(digitos, v < 0 && inteiro != 0, c);
    }
    case TCampoRegistro::Tipo::Data: {
        const QDate d = c.valor.toDate();
        QString f = c.formato.isEmpty() ? QStringLiteral("yyyyMMdd") : c.formato;
        // Qt knows the year and day only in lower case; MM stays as it is, since mm would mean
        // minutes.
        f.replace(QStringLiteral("YYYY"), QStringLiteral("yyyy")).replace(QStringLiteral("DD"), QStringLiteral("dd"));
        return d.isValid() ? d.toString(f) : QString(c.tamanho, u' ');
    }
    case TCampoRegistro::Tipo::Texto: break;
    }
    const QString t = c.valor.toString();
    // Text longer than the field is cut, unlike numbers; width 0 leaves it whole.
    return c.tamanho > 0 ? t.left(c.tamanho).leftJustified(c.tamanho, u' ') : t;
}

}  // namespace

QString TRegistroArquivo::Linha(const QString& separador) const {
    QStringList partes;
    for (const TCampoRegistro& c : m_campos)
        partes << renderizar(c);
    return partes.join(separador);
}

TGeneratorFile::~TGeneratorFile() = default;

QString TGeneratorFile::Caminho() const { return QDir(Diretorio).filePath(NomeArquivo); }

void TGeneratorFile::IniciarArquivo() {
    m_registros = 0;
    m_arquivo = std::make_unique<QSaveFile>(Caminho());
    if (!m_arquivo->open(QIODevice::WriteOnly)) {
        const QString erro = m_arquivo->errorString();
        m_arquivo.reset();
        throw nException(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2").arg(Caminho(), erro));
    }
}

void TGeneratorFile::ProcessarArquivo() {
    if (!m_arquivo)
        throw nException(QStringLiteral("O arquivo não foi iniciado."));
    while (OnNextRecord && OnNextRecord()) {
        // Cleared before the fill, so a field that OnNeedData does not set cannot carry the
        // previous record's value.
        Registro.Limpar();
        if (OnNeedData && !OnNeedData(Registro))
            continue;
        const QByteArray linha = Registro.Linha(SeparadorCampos).toLatin1() + "\r\n";
        if (m_arquivo->write(linha) != linha.size())
            throw nException(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(Caminho(), m_arquivo->errorString()));
        ++m_registros;
    }
}

void TGeneratorFile::FinalizarArquivo() {
    if (!m_arquivo)
        throw nException(QStringLiteral("O arquivo não foi iniciado."));
    const bool ok = m_arquivo->commit();
    // Read before the reset destroys the object. The reset also happens on failure, so another
    // attempt must begin with IniciarArquivo.
    const QString erro = m_arquivo->errorString();
    m_arquivo.reset();
    if (!ok)
        throw nException(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(Caminho(), erro));
}
