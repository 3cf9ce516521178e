import { CircleAlert, CircleCheck } from 'lucide-react';
import type { ReactNode } from 'react';

interface InlineNoticeProps {
  tone: 'info' | 'success' | 'error';
  children: ReactNode;
}

/** A one-line message inside a drawer or list; errors are announced as alerts. */
export function InlineNotice({ tone, children }: InlineNoticeProps) {
  const Icon = tone === 'success' ? CircleCheck : CircleAlert;
  return (
    <p className={`inline-notice inline-notice--${tone}`} role={tone === 'error' ? 'alert' : 'status'}>
      <Icon size={15} aria-hidden="true" />
      <span>{children}</span>
    </p>
  );
}
