<#
.SYNOPSIS
Installs the remote-support client on this PC and points it at the support server.

.DESCRIPTION
Tolvane runs this script in an elevated PowerShell when a Service Admin
installs Remote Support, passing the server settings the technician saved.
The client's own installer ships beside this script (a file named
rustdesk*.msi or rustdesk*.exe); nothing is downloaded. When the client is
installed already, only its server settings are set again.

Output goes to standard output; a failure is one sentence on standard error
and exit code 1. Tolvane checks the result afterwards by asking the client
for its device ID.

.PARAMETER IdServer
The ID server: a host name or IP address, with an optional :port.

.PARAMETER Relay
The relay server in the same form, or empty for none.

.PARAMETER Key
The support server's public key (base64).
#>
[CmdletBinding()]
param(
    [Parameter(Mandatory = $true)][string]$IdServer,
    [AllowEmptyString()][string]$Relay = '',
    [Parameter(Mandatory = $true)][string]$Key
)

Set-StrictMode -Version Latest
$ErrorActionPreference = 'Stop'

function Stop-WithFailure([string]$Message) {
    [Console]::Error.WriteLine($Message)
    exit 1
}

# Tolvane sends only plain values; refusing anything else here keeps a
# separator or a quote from ever reaching the client's command line.
$serverPattern = '^[A-Za-z0-9.:\[\]-]+$'
if ($IdServer -notmatch $serverPattern) { Stop-WithFailure 'The ID server is not a host name or address.' }
if ($Relay -ne '' -and $Relay -notmatch $serverPattern) { Stop-WithFailure 'The relay server is not a host name or address.' }
if ($Key -notmatch '^[A-Za-z0-9+/]+={0,2}$') { Stop-WithFailure 'The server key is not base64 text.' }

$identity = [Security.Principal.WindowsIdentity]::GetCurrent()
$principal = New-Object Security.Principal.WindowsPrincipal($identity)
if (-not $principal.IsInRole([Security.Principal.WindowsBuiltInRole]::Administrator)) {
    Stop-WithFailure 'The Remote Support installer must run as an administrator.'
}

# Where Tolvane looks for the client, in the same order.
function Find-Client {
    foreach ($base in @($env:ProgramFiles, ${env:ProgramFiles(x86)}, $env:LOCALAPPDATA)) {
        if (-not $base) { continue }
        $candidate = Join-Path $base 'RustDesk\rustdesk.exe'
        if (Test-Path -LiteralPath $candidate) { return $candidate }
    }
    return $null
}

function Install-Client {
    $installer = Get-ChildItem -LiteralPath $PSScriptRoot -File |
        Where-Object { $_.Name -like 'rustdesk*.msi' -or $_.Name -like 'rustdesk*.exe' } |
        Sort-Object Name |
        Select-Object -Last 1
    if (-not $installer) { Stop-WithFailure 'The Remote Support client installer is not beside this script.' }

    if ($installer.Extension -eq '.msi') {
        $arguments = @('/i', ('"{0}"' -f $installer.FullName), '/qn', '/norestart')
        $run = Start-Process -FilePath 'msiexec.exe' -ArgumentList $arguments -Wait -PassThru
    } else {
        $run = Start-Process -FilePath $installer.FullName -ArgumentList '--silent-install' -Wait -PassThru
    }
    if ($run.ExitCode -ne 0) { Stop-WithFailure ('The Remote Support client installer ended with code {0}.' -f $run.ExitCode) }

    # The client's files may appear a little after its installer has ended.
    for ($second = 0; $second -lt 60; $second++) {
        $found = Find-Client
        if ($found) { return $found }
        Start-Sleep -Seconds 1
    }
    Stop-WithFailure 'The Remote Support client was not found after its installation.'
}

$client = Find-Client
if (-not $client) {
    $client = Install-Client
    Write-Output ('Installed the Remote Support client at {0}.' -f $client)
}

$settings = 'host={0}' -f $IdServer
if ($Relay -ne '') { $settings += ',relay={0}' -f $Relay }
$settings += ',key={0}' -f $Key
$configure = Start-Process -FilePath $client -ArgumentList @('--config', $settings) -Wait -PassThru -WindowStyle Hidden
if ($configure.ExitCode -ne 0) {
    Stop-WithFailure ('The Remote Support client did not take its server settings (code {0}).' -f $configure.ExitCode)
}

Write-Output ('Remote Support points at {0}.' -f $IdServer)
