// How the wizard writes sizes and moments.
import { format } from 'date-fns';

/** "512 B", "12.5 KB", "3.2 MB". */
export function fileSizeText(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1_048_576) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / 1_048_576).toFixed(1)} MB`;
}

/** A stored instant on this computer's clock: "3/5/2026, 9:30 AM". */
export function localMomentText(iso: string): string {
  const moment = new Date(iso);
  return Number.isNaN(moment.getTime()) ? iso : format(moment, 'M/d/yyyy, h:mm a');
}
