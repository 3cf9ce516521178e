// @vitest-environment jsdom
import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { TolvaneProvider } from '../repository/TolvaneProvider';
import { DesktopServiceClient } from '../runtime/serviceClient';
import { installFakeBridge } from '../test/fakeBridge';
import { testRepository } from '../test/demoRepository';
import { MessagingProviderCard } from './MessagingProviderCard';
import SupportPage from './SupportPage';
import { signOutOnLeaveFailure, takeFailedSignOut } from './signOutOnLeave';

const signedIn = { provisioned: true, authenticated: true, locked: false, lockedForMinutes: 0, failedAttempts: 0 };
const button = (name: string) => screen.getByRole<HTMLButtonElement>('button', { name });

/** A native side that is signed in and whose sign-out is refused with the given answer. */
function signedInBridge(logout: () => Promise<unknown>) {
  return installFakeBridge({
    support_overview: async () => ({ applicationVersion: '0.1.0', remoteSupportState: 'not_configured', remoteSupportDetail: '' }),
    service_admin_status: async () => signedIn,
    service_diagnostics: () => Promise.reject('Diagnostics are not part of this test.'),
    service_admin_logout: logout,
    tolvane_repository: () => Promise.reject('The repository is not part of this test.'),
  });
}

function renderSupport() {
  const { repository } = testRepository();
  return render(
    <TolvaneProvider repository={repository}>
      <SupportPage client={new DesktopServiceClient()} />
    </TolvaneProvider>,
  );
}

// Each test starts without a failed sign-out left by the previous test's unmount.
beforeEach(async () => {
  await new Promise((resolve) => setTimeout(resolve, 0));
  takeFailedSignOut();
});

afterEach(() => {
  delete window.__TOLVANE_BRIDGE__;
});

describe('signing out of Service Admin', () => {
  it('shows a refused “Sign out” and keeps the console’s sign-out button', async () => {
    signedInBridge(() => Promise.reject('The Service Admin session could not be closed.'));
    renderSupport();
    fireEvent.click(button('Tolvane Service Admin'));
    fireEvent.click(await screen.findByRole('button', { name: 'Sign out' }));
    expect(await screen.findByText('The Service Admin session could not be closed.')).toBeTruthy();
    expect(button('Sign out')).toBeTruthy();
  });

  it('signs out when the screen is left, and reports a failed sign-out when it opens again', async () => {
    const invoke = signedInBridge(() => Promise.reject({}));
    const first = renderSupport();
    fireEvent.click(button('Tolvane Service Admin'));
    await screen.findByRole('button', { name: 'Sign out' });
    first.unmount();
    await waitFor(() => expect(invoke.mock.calls.map(([command]) => command)).toContain('service_admin_logout'));

    renderSupport();
    expect((await screen.findByRole('alert')).textContent).toContain(signOutOnLeaveFailure);
  });

  it('says nothing on return when the sign-out on leaving went through', async () => {
    const invoke = signedInBridge(async () => null);
    renderSupport().unmount();
    await waitFor(() => expect(invoke.mock.calls.map(([command]) => command)).toContain('service_admin_logout'));
    renderSupport();
    await screen.findByText('Not set up on this computer');
    expect(screen.queryByText(signOutOnLeaveFailure, { exact: false })).toBeNull();
  });
});

describe('signing in to Service Admin', () => {
  it('asks for the password in its own sentence and never sends an empty one, which would count as a wrong attempt', async () => {
    const invoke = installFakeBridge({
      support_overview: async () => ({ applicationVersion: '0.1.0', remoteSupportState: 'not_configured', remoteSupportDetail: '' }),
      service_admin_status: async () => ({ ...signedIn, authenticated: false }),
      tolvane_repository: () => Promise.reject('The repository is not part of this test.'),
    });
    renderSupport();
    fireEvent.click(button('Tolvane Service Admin'));
    fireEvent.click(await screen.findByRole('button', { name: 'Sign in to Service Admin' }));
    expect((await screen.findByRole('alert')).textContent).toBe('Enter the Service Admin password.');
    expect(invoke.mock.calls.map(([command]) => command)).not.toContain('service_admin_login');
  });
});

describe('installing the remote-support client', () => {
  const missing = {
    state: 'not_installed',
    detail: '',
    serverConfigured: true,
    serverKeyPresent: true,
    unattendedEnabled: false,
    unattendedPasswordSet: false,
  };
  const diagnostics = (remoteSupport: object) => ({
    applicationVersion: '0.1.0',
    schemaVersion: 7,
    dataDirectory: '/home/shop/.local/share/tolvane',
    operatingSystem: 'linux',
    architecture: 'x86_64',
    remoteSupport,
    secretStore: { backend: 'secret-service', available: true, detail: '' },
    messagingSecretPresent: false,
  });

  it('is offered while the client is missing, and its refusal says what this computer allows', async () => {
    const unsupported = 'Automatic Remote Support setup is not available for this operating system.';
    const invoke = installFakeBridge({
      support_overview: async () => ({ applicationVersion: '0.1.0', remoteSupportState: 'not_installed', remoteSupportDetail: '' }),
      service_admin_status: async () => signedIn,
      service_diagnostics: async () => diagnostics(missing),
      remote_support_install: () => Promise.reject(unsupported),
      tolvane_repository: () => Promise.reject('The repository is not part of this test.'),
    });
    renderSupport();
    fireEvent.click(button('Tolvane Service Admin'));
    fireEvent.click(await screen.findByRole('button', { name: 'Install Remote Support' }));
    expect((await screen.findByRole('alert')).textContent).toBe(unsupported);
    expect(invoke.mock.calls.map(([command]) => command)).toContain('remote_support_install');
  });
});

describe('a support session', () => {
  const codes = { deviceId: '555123456', oneTimePassword: 'Kp7mZr2Tb4' };

  /** A ready native side whose session start answers when `answerStart` is called, and whose end runs `end`. */
  function readyBridge(end: () => Promise<unknown>) {
    let answerStart: () => void = () => undefined;
    const invoke = installFakeBridge({
      support_overview: async () => ({ applicationVersion: '0.1.0', remoteSupportState: 'ready', remoteSupportDetail: '' }),
      remote_support_begin_session: () => new Promise((resolve) => (answerStart = () => resolve(codes))),
      remote_support_end_session: end,
      service_admin_logout: async () => null,
    });
    const ends = () => invoke.mock.calls.filter(([command]) => command === 'remote_support_end_session').length;
    return { ends, answerStart: () => answerStart() };
  }

  /** The start button once the overview says this computer is ready: a press before that does nothing. */
  async function allowButton() {
    return waitFor(() => {
      const allow = screen.getByRole<HTMLButtonElement>('button', { name: 'Allow support session' });
      expect(allow.disabled).toBe(false);
      return allow;
    });
  }

  async function startSession(answerStart: () => void) {
    fireEvent.click(await allowButton());
    await screen.findByRole('button', { name: 'Starting…' });
    answerStart();
    await screen.findByText(codes.oneTimePassword);
  }

  it('“Done” ends it natively before the codes go, and keeps them while the end is refused', async () => {
    let refuse = true;
    const native = readyBridge(() => (refuse ? Promise.reject('Remote Support could not complete that step: locked') : Promise.resolve(null)));
    renderSupport();
    await startSession(native.answerStart);

    fireEvent.click(button('Done'));
    expect(await screen.findByText('Remote Support could not complete that step: locked')).toBeTruthy();
    expect(screen.getByText(codes.oneTimePassword)).toBeTruthy();

    refuse = false;
    fireEvent.click(button('Done'));
    await screen.findByRole('button', { name: 'Allow support session' });
    expect(screen.queryByText(codes.oneTimePassword)).toBeNull();
    expect(native.ends()).toBe(2);
  });

  it('ends it when the screen is left with the codes shown, and not again after “Done”', async () => {
    const native = readyBridge(async () => null);
    const first = renderSupport();
    await startSession(native.answerStart);
    first.unmount();
    await waitFor(() => expect(native.ends()).toBe(1));

    const second = renderSupport();
    await startSession(native.answerStart);
    fireEvent.click(button('Done'));
    await screen.findByRole('button', { name: 'Allow support session' });
    second.unmount();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(native.ends()).toBe(2);
  });

  it('ends a session whose start answers after the screen has gone', async () => {
    const native = readyBridge(async () => null);
    const page = renderSupport();
    fireEvent.click(await allowButton());
    await screen.findByRole('button', { name: 'Starting…' });
    page.unmount();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(native.ends()).toBe(0);
    native.answerStart();
    await waitFor(() => expect(native.ends()).toBe(1));
  });
});

describe('the messaging provider card', () => {
  it('stores a new token before the settings, and keeps it stored when the settings are refused', async () => {
    const { repository } = testRepository();
    const tokens: string[] = [];
    render(
      <MessagingProviderCard
        repository={repository}
        onSaveAuthToken={async (token) => {
          tokens.push(token);
        }}
      />,
    );
    await screen.findByText('Not configured');
    fireEvent.change(screen.getByLabelText('Auth token'), { target: { value: '  secret-token  ' } });
    fireEvent.change(screen.getByLabelText('Twilio Account SID'), { target: { value: 'AC1234567890' } });
    fireEvent.click(button('Turn Twilio on'));
    // The demo repository refuses live sending; the token went first and stays stored.
    expect((await screen.findByRole('alert')).textContent).toContain('Live Twilio sending needs the packaged Tolvane desktop application');
    expect(tokens).toEqual(['secret-token']);
    expect(screen.getByLabelText<HTMLInputElement>('Auth token').value).toBe('');
  });

  it('saves without the Account SID when its field is empty, and the stored one stays', async () => {
    const { repository } = testRepository();
    await repository.saveTwilioConfiguration({ accountSid: 'AC1234567890' });
    render(<MessagingProviderCard repository={repository} />);
    await screen.findByText('AC1234…');
    expect(screen.queryByLabelText('Auth token')).toBeNull();
    fireEvent.change(screen.getByLabelText('Sender phone number'), { target: { value: '+15415550100' } });
    fireEvent.click(button('Save messaging settings'));
    await screen.findByText('Messaging settings saved.');
    expect(await repository.getMessagingStatus()).toMatchObject({ accountSidHint: 'AC1234…', fromNumber: '+15415550100' });
  });
});
