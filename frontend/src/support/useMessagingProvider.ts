import { useEffect, useState } from 'react';
import { useHeldAction } from '../components/useHeldAction';
import type { TolvaneRepository } from '../repository/RepositoryClient';
import type { MessagingStatus } from '../repository/records';
import { useMountedRef } from './useMountedRef';
import { failureSentence } from '../helpers/failureSentence';

export interface ProviderForm {
  accountSid: string;
  fromNumber: string;
  messagingServiceSid: string;
  authToken: string;
  authTokenVariable: string;
}

const emptyForm: ProviderForm = { accountSid: '', fromNumber: '', messagingServiceSid: '', authToken: '', authTokenVariable: '' };

const savedSentence = (enabled: boolean | undefined) =>
  enabled === true
    ? 'Twilio is on. Tolvane will send real text messages.'
    : enabled === false
      ? 'Twilio is off. Tolvane is back on the test provider.'
      : 'Messaging settings saved.';

type MessagingRepository = Pick<TolvaneRepository, 'getMessagingStatus' | 'saveTwilioConfiguration'>;

/**
 * The SMS provider's status and its form. The full Account SID is never shown
 * again once stored, so that field starts empty after every status.
 */
export function useMessagingProvider(repository: MessagingRepository, onSaveAuthToken?: (token: string) => Promise<unknown>) {
  const [status, setStatus] = useState<MessagingStatus>();
  const [form, setForm] = useState(emptyForm);
  const { busy, run } = useHeldAction();
  const [error, setError] = useState<string>();
  const [success, setSuccess] = useState<string>();
  const mounted = useMountedRef();

  function apply(answer: MessagingStatus) {
    setStatus(answer);
    setForm((current) => ({
      ...current,
      accountSid: '',
      fromNumber: answer.fromNumber ?? '',
      messagingServiceSid: answer.messagingServiceSid ?? '',
      authTokenVariable: answer.authTokenVariable,
    }));
  }

  useEffect(() => {
    let current = true;
    repository.getMessagingStatus().then(
      (answer) => current && apply(answer),
      (reason: unknown) => current && setError(failureSentence(reason, 'Tolvane could not read the messaging setup.')),
    );
    return () => {
      current = false;
    };
  }, [repository]);

  const save = (enabled?: boolean) =>
    run(async () => {
      setError(undefined);
      setSuccess(undefined);
      try {
        const token = form.authToken.trim();
        if (onSaveAuthToken !== undefined && token !== '') {
          await onSaveAuthToken(token);
          if (mounted.current) setForm((current) => ({ ...current, authToken: '' }));
        }
        const accountSid = form.accountSid.trim();
        const answer = await repository.saveTwilioConfiguration({
          ...(accountSid !== '' && { accountSid }),
          fromNumber: form.fromNumber,
          messagingServiceSid: form.messagingServiceSid,
          authTokenVariable: form.authTokenVariable,
          ...(enabled !== undefined && { enabled }),
        });
        if (!mounted.current) return;
        apply(answer);
        setSuccess(savedSentence(enabled));
      } catch (reason) {
        if (mounted.current) setError(failureSentence(reason, 'Tolvane could not save those settings.'));
      }
    });


  return {
    status,
    form,
    busy,
    error,
    success,
    live: status?.twilioEnabled === true && status.twilioConfigured,
    edit: (change: Partial<ProviderForm>) => setForm((current) => ({ ...current, ...change })),
    save,
  };
}
