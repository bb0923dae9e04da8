#pragma once

#include <QString>
#include <exception>
#include <string>

// Every failure travels up as one of these and carries the text the user sees.
class EError : public std::exception {
public:
    explicit EError(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
    const QString& Message() const { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// A text that is not a number where one is needed.
class EConvertError : public EError {
    using EError::EError;
};

// A picture whose pixel size cannot be known.
class EInvalidPixelFormat : public EError {
    using EError::EError;
};

// A check on the caller's input that failed ("Assertion failure ...").
class EAssertionFailed : public EError {
    using EError::EError;
};

// Reading or writing a file failed.
class EInOutError : public EError {
    using EError::EError;
};

// A picture file that cannot be decoded.
class EInvalidGraphic : public EError {
    using EError::EError;
};

// The settings file cannot be written.
class EIniFileException : public EError {
    using EError::EError;
};

// A persistence record that does not hold what the reader expects.
class EReadError : public EError {
    using EError::EError;
};

// The platform cannot make a picture that large.
class EOutOfResources : public EError {
public:
    EOutOfResources();
};
