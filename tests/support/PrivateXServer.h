#pragma once

// An X server of the test's own (Xvfb on a display number it picks), stopped when this goes.
#include <QProcess>
#include <QString>

class PrivateXServer
{
public:
    PrivateXServer(int width, int height);
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // ":N", or "" when the server did not come up.
    QString display() const { return m_display; }

private:
    QProcess m_server;
    QString m_display;
};
